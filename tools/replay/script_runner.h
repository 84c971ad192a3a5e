// Plays a parsed host script against a bound driver, in order: the device is
// opened and closed through the entry table, commands and slots get their arrays,
// host blocks are written in place, events are delivered as the host gets them,
// and every check and snapshot is reported. A check that fails does not stop the
// run; a device that does not open does.
#pragma once

#include "host_events.h"
#include "pelk.h"
#include "replay_checks.h"
#include "script.h"
#include "snapshot_report.h"

class ScriptRunner {
public:
    ScriptRunner(const kova_init_record* driver, SnapshotSettings snapshots)
        : driver_(driver), snapshots_(std::move(snapshots)) {}

    //! Plays the script; true when every check held. Snapshot lines and failed checks
    //! ("FILE:LINE: what") go to standard output. The device is closed at the end if the
    //! script left it open.
    bool run(const Script& script);

private:
    bool play(const ScriptAction& action);
    void failed(const ScriptPlace& place, const std::string& what);
    HWND graphicsWindow() const;

    void slot(const SlotAction& a);
    void command(const CommandAction& a);
    void set(const SetAction& a);
    void snapshot(const SnapshotAction& a, const ScriptPlace& place);

    const kova_init_record* driver_;
    SnapshotSettings snapshots_;
    HostEvents events_;
    CallResults last_;
    bool open_ = false;
    bool passed_ = true;
};
