// The drawing half of the main viewport: one frame, from the projection to the
// decorations, and the OpenGL state each display type draws under.
#include "ddzMainViewport.h"

#include "dderr.h"
#include "ddzReports.h"
#include "ddzAttributeState.h"
#include "ddzPhysicalDeviceSegment.h"
#include "ddzReservedLists.h"
#include "ddzViewTables.h"
#include "ddzWindowsFonts.h"
#include "dviIDisplayListManager.h"
#include "dviIRenderer.h"
#include "dviTypes.h"
#include "dvisi.h"
#include "pelk.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

namespace {

using ddzReports::report;
using ddzReports::userAbort;

using Segment = ddzPhysicalDeviceSegment;

// The two display types whose segments each carry their own type (MixedType) instead of the
// viewport's type.
bool isMixed(int type) { return type == MixedShaded || type == MixedHiddenOver; }

// A frame compiled into a segment's list would be drawn wherever the segment is:
// while a list compiles, frames wait (their viewport stays stale).
bool compiling() {
    // No list manager counts as not compiling.
    dviIDisplayListManager* lists = dvisiDisplayListManager();
    return lists && lists->CompilingList() != 0;
}

// Recompiles one display-control list through the list manager; false when it could not.
template <typename Body>
bool recompile(uint32_t list, Body body) {
    // The body's GL calls run between open and close, so they are recorded into the list. A
    // missing manager or list name 0 returns false, which leaves the caller's cache unchanged so
    // the recompile is tried again on the next frame.
    dviIDisplayListManager* lists = dvisiDisplayListManager();
    if (!lists || list == 0 || lists->OpenDisplayList(list) != ddzOk) return false;
    body();
    lists->CloseDisplayList();
    return true;
}

}  // namespace

// A function-local static, so every main viewport reads and writes the same caches and projection
// results.
ddzPipelineState& ddzPipeline() {
    static ddzPipelineState state;
    return state;
}

// The defaults: no fill-colour or edge-colour owner (-1), and the stipple list enabling stippling.
void ddzResetPipeline() { ddzPipeline() = ddzPipelineState{}; }

int ddzMainViewport::PrepareRenderingPipelineFor3D() {
    constexpr const char* kOperation = "ddzMainViewport::PrepareRenderingPipelineFor3D";
    if (!renderer_) return report(kOperation, __LINE__, "Invalid renderer pointer");
    const ddzViewportGeometry& g = geometry_;
    // The projection is reset before the renderer sets the extents. On failure the modelview
    // matrix mode is restored before the abort so later drawing does not land on the projection
    // stack.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (renderer_->Set2DDisplayExtents(g.x, g.y, g.width, g.height) != ddzOk ||
        renderer_->Set2DClipExtents(g.x, g.y, g.width, g.height) != ddzOk) {
        glMatrixMode(GL_MODELVIEW);
        return userAbort(kOperation, __LINE__);
    }
    glEnable(GL_SCISSOR_TEST);
    ddzViewRecord* view = ddzViewOf(id_);
    // A viewport with no view record keeps an identity projection and an untouched modelview, and
    // still succeeds.
    if (!view) {
        glMatrixMode(GL_MODELVIEW);
        return ddzOk;
    }
    ddzPipelineState& pipeline = ddzPipeline();
    const ddzProjection p = ddzComputeProjection(*view, g.width, g.height);
    // An identity projection leaves the projection matrix as loaded and keeps the eye distance and
    // cue range of the last non-identity projection, or 0 after ddzResetPipeline.
    if (p.perspective) {
        gluPerspective(p.fovy, p.aspect, p.zNear, p.zFar);
    } else if (!p.identity) {
        glOrtho(p.left, p.right, p.bottom, p.top, p.zNear, p.zFar);
    }
    if (!p.identity) {
        pipeline.eyeDistance = p.eyeDistance;
        pipeline.cueStart = p.cueStart;
        pipeline.cueEnd = p.cueEnd;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye is moved back by the eye distance, the view rotation is applied, and then the view
    // centre is moved to the origin.
    glTranslated(0.0, 0.0, -pipeline.eyeDistance);
    if (!ddzViewRotation(view->orientation, pipeline.viewRotation)) {
        report(kOperation, __LINE__, "Invalid view orientation");  // drawn unturned
    }
    glMultMatrixf(pipeline.viewRotation);
    glTranslatef(-view->centre[0], -view->centre[1], -view->centre[2]);
    // The finished modelview is saved in the shared state for readers outside this frame.
    glGetFloatv(GL_MODELVIEW_MATRIX, pipeline.modelview);
    return ddzOk;
}

// A cue range with its start beyond its end would fail every pipeline: fog is off for that frame instead.
int ddzMainViewport::SetStandardOptions() {
    // Polygon filling is switched off only when dynamic viewing and revert-to-wireframe are both
    // on.
    renderer_->SetPolygonMode(!(dynamicViewing_ && revertToWireframe_));
    renderer_->SetBackFaceCulling(backFaceCulling_);
    const ddzPipelineState& pipeline = ddzPipeline();
    const float start = static_cast<float>(pipeline.cueStart), end = static_cast<float>(pipeline.cueEnd);
    const bool cue = depthCueing_ && start < end;  // an empty range would divide by zero
    if (renderer_->SetDepthCueing(cue, geometry_.background, start, end) != ddzOk) return ddzUserAbort;
    renderer_->SetAntiAliasing(antiAliasing_);
    return ddzOk;
}

int ddzMainViewport::SetLights(bool on) {
    constexpr const char* kOperation = "ddzMainViewport::SetLights";
    // Lights go off when not asked for, or while dynamic viewing reverts to wireframe; in the
    // latter case a fixed 0.75 grey ambient is still set. Every renderer failure here is reported,
    // and the method still returns ddzOk.
    if (!on || (dynamicViewing_ && revertToWireframe_)) {
        if (const int status = renderer_->SetLights(false, id_)) report(kOperation, __LINE__, "Could not set lights", status);
        if (on) {
            if (const int status = renderer_->SetAmbientLight(0.75f, 0.75f, 0.75f)) {
                report(kOperation, __LINE__, "Could not set ambient light", status);
            }
        }
        return ddzOk;
    }
    if (const int status = renderer_->SetLights(true, id_)) report(kOperation, __LINE__, "Could not set lights", status);
    if (const int status = renderer_->Set2SidedLighting(twoSidedLighting_)) {
        report(kOperation, __LINE__, "Could not set twosided light", status);
    }
    if (const int status = renderer_->SetAmbientLight(ambient_[0], ambient_[1], ambient_[2])) {
        report(kOperation, __LINE__, "Could not set ambient light", status);
    }
    return ddzOk;
}

int ddzMainViewport::SetAndClearZBuffer(bool clear) {
    // Depth is off while reverting to wireframe, or when the preprocess list is empty and
    // wireframe needs no depth. The depth buffer is cleared only when depth is on and the caller
    // asks for a clear.
    const bool off = (dynamicViewing_ && revertToWireframe_) || (!preprocessHead_ && !wireframeNeedsDepth_);
    renderer_->SetZBuffer(!off);
    if (!off && clear) {
        glClear(GL_DEPTH_BUFFER_BIT);
        glFlush();
    }
    return ddzOk;
}

// The fill colour of hidden-line areas, the stipple enable of translucent areas
// and the edge colour of hidden-over lines, recompiled only when they change.
int ddzMainViewport::compileDisplayControlLists(int type) {
    ddzPipelineState& pipeline = ddzPipeline();
    const ddzReservedLists& lists = ddzReserved();
    const uint32_t fillList = lists.dynamicDisplayControl;
    // The edge-colour list is the reserved list that follows the fill-colour list; with no
    // reserved list both names are 0, and recompile then does nothing.
    const uint32_t edgeList = lists.dynamicDisplayControl ? lists.dynamicDisplayControl + 1 : 0;
    // Under hidden line, the fill list sets the viewport's background colour and the stipple list
    // is emptied. Under any other type, the fill list is emptied and the stipple list enables
    // stippling. Each cache changes only when its recompile succeeds.
    if (type == HiddenLine) {
        if (pipeline.fillColourOwner != id_) {
            const float* bg = geometry_.background;
            if (recompile(fillList, [bg] { glColor3f(bg[0], bg[1], bg[2]); })) pipeline.fillColourOwner = id_;
        }
        if (pipeline.stippleEnabled) {
            if (recompile(lists.stippleOn, [] {})) pipeline.stippleEnabled = 0;
        }
    } else {
        if (pipeline.fillColourOwner != -1) {
            if (recompile(fillList, [] {})) pipeline.fillColourOwner = -1;
        }
        if (!pipeline.stippleEnabled) {
            if (recompile(lists.stippleOn, [] { glEnable(GL_POLYGON_STIPPLE); })) pipeline.stippleEnabled = 1;
        }
    }
    if (type == HiddenOver) {
        // The edge list is recompiled only when the cached colour index differs from this
        // viewport's; the colour is the one tumcol gives for that index.
        if (pipeline.edgeColourOwner != hiddenOverColourIndex_) {
            int32_t index = hiddenOverColourIndex_;
            float rgb[3] = {0, 0, 0};
            tumcol(&index, rgb);
            if (recompile(edgeList, [&rgb] { glColor3f(rgb[0], rgb[1], rgb[2]); })) pipeline.edgeColourOwner = hiddenOverColourIndex_;
        }
    } else if (pipeline.edgeColourOwner != -1) {
        if (recompile(edgeList, [] {})) pipeline.edgeColourOwner = -1;
    }
    return ddzOk;
}

// The order matters: standard options first, because they set the depth buffer, which burn-through
// then turns off. Polygon offset applies only to hidden line and hidden over, lights only to
// shaded and hidden over, and the control lists are skipped for burn-through.
int ddzMainViewport::preparePipeline(int type, bool burnThrough, const char* operation) {
    if (SetStandardOptions() != ddzOk) return userAbort(operation, __LINE__);
    const bool offset = !burnThrough && (type == HiddenLine || type == HiddenOver);
    if (renderer_->SetPolygonOffset(offset, modelSpaceRelativeFactor_) != ddzOk) return userAbort(operation, __LINE__);
    if (burnThrough) renderer_->SetZBuffer(false);
    SetLights(!burnThrough && (type == Shaded || type == HiddenOver));
    if (!burnThrough) compileDisplayControlLists(type);
    return ddzOk;
}

int ddzMainViewport::Render3DAreaArrays() {
    constexpr const char* kOperation = "ddzMainViewport::Render3DAreaArrays";
    // Triad-only frames draw no model geometry.
    if (triadOnly_) return ddzOk;
    struct Step {
        int bit;
        ddzTraversalArray* array;
        int type;
    };
    // Arrays are drawn in the order hidden line, hidden over, shaded; bits 1, 4 and 2 are the ones
    // a mask of 7 selects. Arrays that are unmasked or empty are skipped, and the pipeline is
    // prepared again for each array that is drawn.
    const Step steps[3] = {{1, &hiddenLine_, HiddenLine}, {4, &hiddenOver_, HiddenOver}, {2, &shaded_, Shaded}};
    for (const Step& step : steps) {
        if (!(areaArrayMask_ & step.bit) || step.array->Count() == 0) continue;
        if (preparePipeline(step.type, false, kOperation) != ddzOk || step.array->Render(renderer_) != ddzOk) {
            return userAbort(kOperation, __LINE__);
        }
    }
    return ddzOk;
}

int ddzMainViewport::Render3DArrays() {
    constexpr const char* kOperation = "ddzMainViewport::Render3DArrays";
    if (Render3DAreaArrays() != ddzOk) return userAbort(kOperation, __LINE__);
    // Wireframe is drawn after the area arrays, so its lines are depth-tested against them when
    // depth is on.
    if (!triadOnly_ && wireframe_.Count()) {
        if (PreparePipelineForWireframe() != ddzOk || wireframe_.Render(renderer_) != ddzOk) return userAbort(kOperation, __LINE__);
    }
    // The outlines cover the viewport volume and every segment reached from the preprocess head
    // through noPreprocessNext, drawn in white under the wireframe pipeline.
    if (ddzBoundingBoxOutlines()) {
        if (PreparePipelineForWireframe() != ddzOk) return userAbort(kOperation, __LINE__);
        const float white[3] = {1, 1, 1};
        if (!volume_.IsEmpty()) volume_.RenderOutline(renderer_, white);
        for (Segment* s = preprocessHead_; s; s = s->noPreprocessNext) {
            if (s->BoundingVolume() && !s->BoundingVolume()->IsEmpty()) s->BoundingVolume()->RenderOutline(renderer_, white);
        }
    }
    return ddzOk;
}

int ddzMainViewport::RenderTraversalArrays() {
    constexpr const char* kOperation = "ddzMainViewport::RenderTraversalArrays";
    // Running out of memory is passed up as it is; every other failure becomes ddzUserAbort.
    if (const int status = GenerateTraversalArrays(); status != ddzOk) {
        userAbort(kOperation, __LINE__);
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    if (Render3DArrays() != ddzOk) return userAbort(kOperation, __LINE__);
    // The order is: 3D arrays, burn-through without depth, decorations, and last the 2D array over
    // everything.
    if (!triadOnly_ && burnThrough_.Count()) {
        if (PreparePipelineFor3DBurnThrough() != ddzOk || burnThrough_.Render(renderer_) != ddzOk) {
            return userAbort(kOperation, __LINE__);
        }
    }
    if (RenderMainViewportDecorations() != ddzOk) return userAbort(kOperation, __LINE__);
    if (!triadOnly_ && twoD_.Count()) {
        if (PrepareRenderingPipelineFor2D() != ddzOk || Render2DTraversalArray() != ddzOk) return userAbort(kOperation, __LINE__);
    }
    return ddzOk;
}

int ddzMainViewport::Render() {
    constexpr const char* kOperation = "ddzMainViewport::Render";
    if (!renderer_) return report(kOperation, __LINE__, "Invalid renderer pointer");
    const ddzViewportGeometry& g = geometry_;
    if (g.width <= 0 || g.height <= 0) return ddzOk;  // nothing to show
    // While a list compiles the frame waits; the warning keeps the viewport's buffers stale.
    if (compiling()) return ddzWarning;
    // With a culler and a preprocess list, CullAreaList sets the mask. With no culler, all three
    // area arrays are drawn and the change flags are spent here. With a culler but an empty
    // preprocess list, the mask stays 0 and the flags are left for a later frame.
    areaArrayMask_ = 0;
    if (PrepareRenderingPipelineFor3D() != ddzOk) return userAbort(kOperation, __LINE__);
    ClearToBackground();
    SetAndClearZBuffer(true);
    if (culler_ && preprocessHead_) {
        if (CullAreaList() != ddzOk) {
            // The applied-state cache is dropped on failure too, since the culler may already have
            // drawn.
            ddzForgetAppliedState();
            return userAbort(kOperation, __LINE__);
        }
    } else if (!culler_) {
        areaArrayMask_ = 7;
        preprocessListChanged_ = traversalArraysInvalidated_ = segmentTransformChanged_ = false;
    }
    const int status = RenderTraversalArrays();
    // The cache is dropped before the status is checked, so it is cleared on both success and
    // failure.
    ddzForgetAppliedState();  // the lists and decorations changed colour, width and stipple
    if (status != ddzOk) {
        userAbort(kOperation, __LINE__);
        return status == ddzOutOfMemory ? status : ddzUserAbort;
    }
    return ddzOk;
}

int ddzMainViewport::CullScope() {
    // After any change the whole scene is processed and the counter restarts; otherwise frames are
    // culled until the counter reaches framePeriod_. With period 4, a change frame is followed by
    // four culled frames and then one frame-N frame, which restarts the count.
    int scope = dvi_ePROCESS_ALL;
    if (preprocessListChanged_ || traversalArraysInvalidated_ || segmentTransformChanged_) {
        frameCounter_ = 0;
    } else if (frameCounter_ < framePeriod_) {
        scope = dvi_ePROCESS_CULLED;
        ++frameCounter_;
    } else {
        scope = dvi_ePROCESS_FRAME_N;
        frameCounter_ = 0;
    }
    bool overridden = false;
    int override = 0;
    // The culler's override is used only when it reports one, and triad-only overrides both it and
    // the counted scope. The change flags are spent on every call.
    if (culler_ && culler_->TakeScopeOverride(&overridden, &override) == ddzOk && overridden) scope = override;
    if (triadOnly_) scope = dvi_ePROCESS_NONE;
    preprocessListChanged_ = traversalArraysInvalidated_ = segmentTransformChanged_ = false;
    return scope;
}

// Draws every area array so that the depth buffer holds the scene before the culler tests.
int ddzMainViewport::SeedScene() {
    if (GenerateTraversalArrays() != ddzOk) return userAbort("ddzMainViewport::SeedScene", __LINE__);
    const int mask = areaArrayMask_;
    // All three area arrays are forced for the seeding, and the caller's mask is restored
    // afterwards.
    areaArrayMask_ = 7;
    const int status = Render3DAreaArrays();
    areaArrayMask_ = mask;
    return status == ddzOk ? ddzOk : userAbort("ddzMainViewport::SeedScene", __LINE__);
}

int ddzMainViewport::CullAreaList() {
    constexpr const char* kOperation = "ddzMainViewport::CullAreaList";
    const int scope = CullScope();
    if (scope == dvi_ePROCESS_NONE) return ddzOk;
    // The list is sorted only when something was attached since the last sort.
    if (needsSort_) sortPreprocessList();  // an occlusion culler takes the largest segments first
    int seed = dvi_eDO_NOTHING;
    // 0 is none of the display types, so the first segment the culler draws prepares its pipeline.
    framePipeline_ = 0;
    if (culler_->Start(&volume_, scope, &seed) != ddzOk) return userAbort(kOperation, __LINE__);
    if (seed == dvi_eSEED_SCENE && SeedScene() != ddzOk) return userAbort(kOperation, __LINE__);
    framePipeline_ = 0;  // the seeding prepared pipelines of its own
    // Only visible segments are offered to the culler. With a seed request it tests each one (and
    // draws what it finds visible); without one, a full or frame-N scope only counts them, and a
    // culled scope does nothing per segment.
    for (Segment* s = preprocessHead_; s; s = s->noPreprocessNext) {
        if (!(s->Flags() & Segment::kVisible)) continue;
        int status = ddzOk;
        if (seed != dvi_eDO_NOTHING) status = culler_->TestVisibility(s);
        else if (scope == dvi_ePROCESS_FRAME_N || scope == dvi_ePROCESS_ALL) status = culler_->CountSegment(s);
        if (status != ddzOk) return userAbort(kOperation, __LINE__);
    }
    int mask = areaArrayMask_;
    // End may change the mask: its low three bits choose the area arrays to draw, and its
    // regenerate bits invalidate the matching arrays.
    if (culler_->End(&mask) != ddzOk) return userAbort(kOperation, __LINE__);
    areaArrayMask_ = mask & 7;
    if (mask & dviRegenerateHiddenLine) hiddenLine_.valid = false;
    if (mask & dviRegenerateShaded) shaded_.valid = false;
    if (mask & dviRegenerateHiddenOver) hiddenOver_.valid = false;
    return ddzOk;
}

int ddzMainViewport::DrawSegmentInFrame(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::DrawSegmentInFrame";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    // A mixed type takes the segment's own type. Wireframe and anything outside hidden line to
    // hidden over are rejected.
    const int type = isMixed(displayType_) ? s->MixedType() : displayType_;
    if (type < HiddenLine || type > HiddenOver) return report(kOperation, __LINE__, "Invalid display type");
    // The pipeline is prepared only when the type differs from the last one prepared in this
    // frame, so runs of segments of the same type share one preparation.
    if (type != framePipeline_) {
        if (preparePipeline(type, false, kOperation) != ddzOk) return userAbort(kOperation, __LINE__);
        framePipeline_ = type;
    }
    // A segment with list 0 draws nothing. There is no flush and no applied-state reset; Render
    // does those after the frame.
    if (const uint32_t name = s->SegmentList()) glCallList(name);
    return ddzOk;
}

int ddzMainViewport::RenderStereo() {
    constexpr const char* kOperation = "ddzMainViewport::RenderStereo";
    if (compiling()) return ddzWarning;
    // The stereo pass sets depth without clearing it, draws every area array and the wireframe
    // array, and skips culling, burn-through and decorations.
    SetAndClearZBuffer(false);
    if (GenerateTraversalArrays() != ddzOk) return userAbort(kOperation, __LINE__);
    areaArrayMask_ = 7;
    const int status = Render3DArrays();
    ddzForgetAppliedState();
    if (status != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

int ddzMainViewport::PostSegment(Segment* s) {
    constexpr const char* kOperation = "ddzMainViewport::PostSegment";
    if (!s) return report(kOperation, __LINE__, "Invalid segment pointer");
    if (!renderer_) return report(kOperation, __LINE__, "Invalid renderer pointer");
    if (compiling()) return ddzWarning;
    // A 2D segment gets the 2D pipeline. A 3D segment first gets the 3D projection and then its
    // depth setting.
    if (s->Dimension() == 2) {
        if (PrepareRenderingPipelineFor2D() != ddzOk) return userAbort(kOperation, __LINE__);
    } else {
        if (displayType_ < Wireframe || displayType_ > MixedHiddenOver) return report(kOperation, __LINE__, "Invalid display type");
        if (PrepareRenderingPipelineFor3D() != ddzOk) return userAbort(kOperation, __LINE__);
        const bool areas = preprocessHead_ != nullptr;
        const bool burn = s->Flags() & Segment::kBurnThrough;
        const bool area = s->Flags() & Segment::kHasArea;
        // Wireframe uses depth only for non-burn-through segments when there are area segments. A
        // mixed wireframe segment turns depth off when it is burn-through or there are no area
        // segments. Other types turn depth on when the segment has area or area segments exist,
        // and otherwise keep the current setting.
        if (displayType_ == Wireframe) {
            renderer_->SetZBuffer(!burn && areas);
        } else if (isMixed(displayType_)) {
            if (s->MixedType() == Wireframe && (burn || !areas)) renderer_->SetZBuffer(false);
        } else if (area || areas) {
            renderer_->SetZBuffer(true);
        }
        const int type = isMixed(displayType_) ? s->MixedType() : displayType_;
        if (type < Wireframe || type > HiddenOver) return report(kOperation, __LINE__, "Invalid display type");
        if (preparePipeline(type, burn, kOperation) != ddzOk) return userAbort(kOperation, __LINE__);
    }
    const uint32_t name = s->SegmentList();
    // List 0 succeeds without drawing, and the applied-state cache is still dropped.
    const int status = name != 0 ? renderer_->RenderDisplayLists(1, &name) : ddzOk;
    ddzForgetAppliedState();
    if (status != ddzOk) return userAbort(kOperation, __LINE__);
    return ddzOk;
}

void ddzMainViewport::drawTriad(const float* colour, const float* background) {
    const ddzViewportGeometry& g = geometry_;
    // The triad's origin sits 0.05 in from the right and bottom edges of the decoration
    // coordinates and is turned by the last view rotation; each axis is 0.04 long.
    glTranslatef(static_cast<float>(g.right - 0.05), static_cast<float>(g.bottom + 0.05), 0.0f);
    glMultMatrixf(ddzPipeline().viewRotation);
    auto axes = [] {
        glBegin(GL_LINES);
        const float ends[3][3] = {{0.04f, 0, 0}, {0, 0.04f, 0}, {0, 0, 0.04f}};
        for (const auto& end : ends) {
            glVertex3f(0, 0, 0);
            glVertex3fv(end);
        }
        glEnd();
    };
    // Highlight draws the axes red at width 3. Halo first draws them at width 3 in the background
    // colour, which paints over an earlier highlight, and then draws them at width 1 in the normal
    // colour.
    if (syncHighlight_) {
        glColor3f(1, 0, 0);
        glLineWidth(3);
    }
    if (syncHalo_) {
        glColor3fv(background);
        glLineWidth(3);
        axes();
        glColor3fv(colour);
        glLineWidth(1);
    }
    axes();
    if (syncHighlight_) {
        glColor3fv(colour);
        glLineWidth(1);
    }
    // Each label is drawn as one byte through the current font's display lists, with the list base
    // plus the character code choosing the glyph.
    glListBase(ddzFontListBase(ddzAttributes().currentTextFont));
    const char labels[3] = {'X', 'Y', 'Z'};
    const float at[3][3] = {{0.04f, 0, 0}, {0, 0.04f, 0}, {0, 0, 0.04f}};
    for (int i = 0; i < 3; ++i) {
        glRasterPos3fv(at[i]);
        glCallLists(1, GL_UNSIGNED_BYTE, &labels[i]);
    }
    glListBase(0);
}

// The triad shows the change at once: the decorations are drawn again over the picture in the
// draw buffer. The halo, which erases the highlight, is drawn this once.
int ddzMainViewport::SetSyncMode(bool highlight, bool halo) {
    constexpr const char* kOperation = "ddzMainViewport::SetSyncMode";
    syncHighlight_ = highlight;
    syncHalo_ = halo;
    int status = ddzOk;
    // The redraw happens only with a renderer, a non-empty viewport and no list compiling.
    // syncHalo_ is cleared in every case, so a halo lasts for this one call.
    if (renderer_ && geometry_.width > 0 && geometry_.height > 0 && !compiling()) {
        if (PrepareRenderingPipelineFor3D() != ddzOk || RenderMainViewportDecorations() != ddzOk) {
            status = userAbort(kOperation, __LINE__);
        }
        ddzForgetAppliedState();
    }
    syncHalo_ = false;
    return status;
}

int ddzMainViewport::RenderMainViewportDecorations() {
    // With none of the four decoration bits set, no renderer state is touched.
    if ((decorationFlags_ & 0xF) == 0) return ddzOk;
    renderer_->SetDepthCueing(false, nullptr, 0, 0);
    renderer_->SetAntiAliasing(false);
    renderer_->SetZBuffer(false);
    const ddzViewportGeometry& g = geometry_;
    const float* bg = g.background;
    // Light backgrounds get black decorations and dark ones white; for example, (0.8, 0.8, 0.8)
    // sums to 2.4 and gives black.
    const float shade = bg[0] + bg[1] + bg[2] >= 2.25f ? 0.0f : 1.0f;
    const float colour[3] = {shade, shade, shade};
    glColor3fv(colour);
    // The origin marker is drawn before the matrices are reset, so it sits at the model origin
    // under the 3D projection.
    if ((decorationFlags_ & 8) && ddzReserved().markers) {
        glListBase(0);
        glRasterPos3f(0, 0, 0);
        glCallList(ddzReserved().markers + 4);  // list 4, the diagonal cross
    }
    // Border, number and triad share a 2D projection over the viewport's left, right, bottom and
    // top.
    if (decorationFlags_ & 7) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(g.left, g.right, g.bottom, g.top);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3fv(colour);
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(1);
    }
    if (decorationFlags_ & 2) {
        char number[4];
        // The id is printed into four bytes, and glCallLists is given a count of 1, so one
        // character is drawn.
        std::snprintf(number, sizeof number, "%d", id_);
        glListBase(ddzFontListBase(ddzAttributes().currentTextFont));
        glRasterPos2f(static_cast<float>(g.right - 0.02), static_cast<float>(g.bottom + 0.006));
        glCallLists(1, GL_UNSIGNED_BYTE, number);
        glListBase(0);
    }
    if (decorationFlags_ & 1) {
        // The border loop is drawn 0.0005 inside each edge of the viewport.
        const double inset = 0.0005;
        glBegin(GL_LINE_LOOP);
        glVertex2d(g.left + inset, g.bottom + inset);
        glVertex2d(g.right - inset, g.bottom + inset);
        glVertex2d(g.right - inset, g.top - inset);
        glVertex2d(g.left + inset, g.top - inset);
        glEnd();
    }
    if (decorationFlags_ & 4) drawTriad(colour, bg);
    glFlush();
    return ddzOk;
}
