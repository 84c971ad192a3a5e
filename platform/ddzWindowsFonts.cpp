/*
 * Loads Windows bitmap fonts as OpenGL display lists and chooses among them by cell size. ddzwlfnt
 * walks the cell sizes from largest to smallest. At each size it tries a face picked in the font
 * dialog, then the listed typefaces, and keeps the first face the device context reports back
 * unchanged. That font is appended to the shared font table with its lists, and if no size loads,
 * the stock system font becomes the single entry. ddzSelectFont and ddzFontListBase read that
 * table by a 1-based index, ddzDeleteFonts releases the created handles, and ddzwlfnt must run
 * first for the others to see loaded fonts.
 */
#include "ddzWindowsFonts.h"

#include "GraphicsWindowState.h"
#include "ddzDLMemory.h"
#include "ddzDeviceSettings.h"
#include "ddzDiagnosticMessage.h"
#include "ddzReservedLists.h"
#include "pelk.h"

#include "win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A requested character cell in logical units, passed to CreateFontIndirectA as lfWidth and
// lfHeight.
struct CellSize {
    int width, height;
};
// Ordered from largest to smallest cell, so table entries come out in decreasing size, which
// ddzSelectFont's scan assumes.
constexpr CellSize kSizes[kMaxOpenGLFonts] = {{36, 72}, {24, 48}, {18, 36}, {14, 28}, {13, 26}, {12, 24},
                                              {11, 22}, {10, 20}, {10, 18}, {9, 16},  {8, 15},  {7, 12},
                                              {7, 11},  {6, 10},  {6, 9},   {5, 8}};
// Tried in this order at each size, starting at the configured first typeface; later faces are
// fallbacks.
constexpr const char* kTypefaces[] = {"Lucida Console", "Courier New", "Arial", "Verdana", "Tahoma", "Trebuchet MS"};
constexpr int kTypefaceCount = static_cast<int>(sizeof kTypefaces / sizeof kTypefaces[0]);
// Per cell size, the preferred faces the system had no font for (a face may
// exist at some sizes only, as bitmap fonts do).
bool substitutedFaces[kMaxOpenGLFonts][kTypefaceCount] = {};
// Length handed to GetTextFaceA; the buffer has one more char so the name stays terminated.
constexpr int kFaceLength = 80;
// The cell answered before any font is loaded (the stock system font's).
constexpr float kUnloadedCellWidth = 8.0f, kUnloadedCellHeight = 16.0f;

// The loaded fonts in load order; entry i is index i + 1 to ddzSelectFont and ddzFontListBase, and
// fontHandles runs parallel to it.
ddzOpenGLFontTable fontTable;
HFONT fontHandles[kMaxOpenGLFonts] = {};
// Marks the stock-font fallback entry, which has no created handle to delete.
bool systemFontUsed = false;

struct FontConfiguration {
    char chosenFace[LF_FACESIZE] = {};  // from the font dialog; empty: none
    // Index into kTypefaces where the search begins; faces before it are not tried.
    int firstTypeface = 0;
    int weight = FW_NORMAL;
};

// Formats into a 512-byte buffer, where snprintf cuts longer text, then hands it to the diagnostic
// channel.
void diagnostic(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    ddzDiagnosticMessage(text);
}

// With KOVA_WINNT_OGL_CHOOSE_FONT present the dialog decides alone, and a cancelled dialog leaves
// the defaults without reading the other variables. Otherwise KOVA_WINNT_OGL_FONT picks the first
// typeface, 1 up to the last index, anything else meaning 0. KOVA_WINNT_OGL_FONT_WEIGHT picks the
// weight from 0 to 1000, anything else meaning FW_NORMAL, so 1500 gives FW_NORMAL.
FontConfiguration readConfiguration() {
    FontConfiguration c;
    if (silgenv_c("KOVA_WINNT_OGL_CHOOSE_FONT")) {
        ddzDiagnosticMessage("KOVA_WINNT_OGL_CHOOSE_FONT found");
        LOGFONTA chosen{};
        CHOOSEFONTA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.lpLogFont = &chosen;
        dialog.Flags = CF_TTONLY | CF_FORCEFONTEXIST | CF_NOVECTORFONTS | CF_SCRIPTSONLY;
        dialog.nFontType = SCREEN_FONTTYPE;
        if (ChooseFontA(&dialog)) {
            std::memcpy(c.chosenFace, chosen.lfFaceName, LF_FACESIZE);
            // Forces termination in case the dialog's name fills the buffer.
            c.chosenFace[LF_FACESIZE - 1] = '\0';
            c.weight = chosen.lfWeight;
        }
        return c;
    }
    if (const char* value = silgenv_c("KOVA_WINNT_OGL_FONT")) {
        const int position = std::atoi(value);
        c.firstTypeface = position >= 1 && position < kTypefaceCount ? position : 0;
        diagnostic("KOVA_WINNT_OGL_FONT found set to %d", c.firstTypeface);
    }
    if (const char* value = silgenv_c("KOVA_WINNT_OGL_FONT_WEIGHT")) {
        const int weight = std::atoi(value);
        c.weight = weight >= 0 && weight <= 1000 ? weight : FW_NORMAL;
        diagnostic("KOVA_WINNT_OGL_FONT_WEIGHT found set to %d", c.weight);
    }
    return c;
}

// Creates the font and keeps it when the device context reports the face asked for.
HFONT tryTypeface(HDC dc, const char* face, const CellSize& size, int weight, int infoLevel) {
    if (infoLevel >= 3) diagnostic("\tAttempt to load font: typeface %s, width %d, height %d", face, size.width, size.height);
    LOGFONTA lf{};
    lf.lfWidth = size.width;
    lf.lfHeight = size.height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // lf is zeroed, so copying at most LF_FACESIZE - 1 characters leaves the name terminated.
    std::memcpy(lf.lfFaceName, face, std::min<size_t>(std::strlen(face), LF_FACESIZE - 1));
    HFONT font = CreateFontIndirectA(&lf);
    if (!font) return nullptr;
    SelectObject(dc, font);
    char reported[kFaceLength + 1] = {};
    GetTextFaceA(dc, kFaceLength, reported);
    // Only the requested length is compared, so a reported name that continues past it still
    // matches.
    if (std::strncmp(reported, face, std::strlen(face)) != 0) {
        // Substituted: the system has no such face.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return nullptr;
    }
    // The font stays selected into dc; the caller reads its metrics and builds lists from that
    // selection.
    return font;
}

// Builds the character lists of the font selected into dc as the next table entry.
ddzOpenGLFont& addSelectedFont(HDC dc, const TEXTMETRICA& tm, int width) {
    // Needs count below kMaxOpenGLFonts; ddzwlfnt adds at most one entry per size, or the single
    // system entry.
    ddzOpenGLFont& entry = fontTable.fonts[fontTable.count];
    entry.width = width;
    entry.height = tm.tmHeight;
    // Each entry owns a block of kListsPerFont reserved lists; entry 2 starts at the reserved base
    // plus 2 * kListsPerFont.
    entry.listBase = ddzReserved().fonts + kListsPerFont * static_cast<uint32_t>(fontTable.count);
    const DWORD characters = static_cast<DWORD>(tm.tmLastChar - tm.tmFirstChar + 1);
    // Lists start at listBase + tmFirstChar so that character code c is list listBase + c.
    wglUseFontBitmapsA(dc, tm.tmFirstChar, characters, entry.listBase + tm.tmFirstChar);
    ddzDLCountBitmapLists(characters, entry.width, entry.height);
    ++fontTable.count;
    return entry;
}

// A requested size rounded by adding 0.5 and truncating; sizes no font could
// match (negative, not a number, beyond any cell) stay representable.
int roundedRequest(float size) {
    constexpr float kLargest = 1.0e6f;
    // Zero, negatives and NaN fail this comparison and give 0, which no cell fits.
    if (!(size > 0.0f)) return 0;
    // Capping before the cast keeps huge values in int range; 12.4 gives 12, 12.5 gives 13.
    return static_cast<int>(std::min(size, kLargest) + 0.5f);
}

}  // namespace

const ddzOpenGLFontTable& OpenGLFontTable() { return fontTable; }

void ddzwlfnt() {
    const int infoLevel = ddzSettings().infoLevel;
    if (infoLevel != 0) ddzDiagnosticMessage("ddzwlfnt - Load Windows fonts for OpenGL");
    fontTable = ddzOpenGLFontTable{};
    systemFontUsed = false;
    const FontConfiguration config = readConfiguration();
    HDC dc = ddzWindowState().deviceContext;

    // What was learned about missing faces holds for the weight it was learned at.
    static int learnedWeight = -1;
    // learnedWeight starts at -1, which no accepted weight equals, and a change of weight forgets
    // every substitution recorded.
    if (config.weight != learnedWeight) {
        for (auto& sizes : substitutedFaces) std::fill(std::begin(sizes), std::end(sizes), false);
        learnedWeight = config.weight;
    }
    for (const CellSize& size : kSizes) {
        HFONT font = nullptr;
        const char* face = nullptr;
        // A dialog face is tried first at every size and is never recorded as missing.
        if (config.chosenFace[0]) {
            face = config.chosenFace;
            font = tryTypeface(dc, face, size, config.weight, infoLevel);
        }
        // Stops at the first typeface that loads; if none does, this size is skipped.
        for (int t = config.firstTypeface; !font && t < kTypefaceCount; ++t) {
            // Fonts are the process's: a face the system substituted at a size is not asked for again.
            bool& missing = substitutedFaces[&size - kSizes][t];
            if (missing) continue;
            face = kTypefaces[t];
            font = tryTypeface(dc, face, size, config.weight, infoLevel);
            missing = !font;
        }
        if (!font) continue;
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // A set TMPF_FIXED_PITCH bit marks a variable-pitch font, hence the name; such fonts get
        // 1.5 times the average width, truncated, so 8 becomes 12.
        const bool proportional = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
        const int width = proportional ? static_cast<int>(tm.tmAveCharWidth * 1.5) : tm.tmAveCharWidth;
        // Stored at the index the entry is about to take, before addSelectedFont advances count.
        fontHandles[fontTable.count] = font;
        const ddzOpenGLFont& entry = addSelectedFont(dc, tm, width);
        if (infoLevel >= 3) {
            diagnostic("\tFont loaded for OpenGL: \n\t\ttypeface %s\n\t\twidth %d                \n\t\theight %d\n"
                       "\t\tOpenGL fontbase %d\n\t\ttmAveCharWidth %d                \n\t\ttmMaxCharWidth %d\n"
                       "\t\tFixed Pitch %d\n\t\tVector Font %d                \n\t\tTrueType Font %d\n"
                       "\t\tDevice Font %d",
                       face, entry.width, entry.height, static_cast<int>(entry.listBase), tm.tmAveCharWidth,
                       tm.tmMaxCharWidth, proportional ? 0 : 1, (tm.tmPitchAndFamily & TMPF_VECTOR) ? 1 : 0,
                       (tm.tmPitchAndFamily & TMPF_TRUETYPE) ? 1 : 0, (tm.tmPitchAndFamily & TMPF_DEVICE) ? 1 : 0);
        }
    }

    // Fallback when no size loaded: the stock font, which is not created here and so is not kept
    // in fontHandles.
    if (fontTable.count == 0) {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        systemFontUsed = true;
        const ddzOpenGLFont& entry = addSelectedFont(dc, tm, tm.tmAveCharWidth);
        if (infoLevel != 0) {
            diagnostic("\tSYSTEM_FONT used for OpenGL: width %d, height %d, fontbase %d", entry.width, entry.height,
                       static_cast<int>(entry.listBase));
        }
    }
}

void ddzSelectFont(float width, float height, int* index, float* cellWidth, float* cellHeight,
                   float* cellWidthAgain, float* cellHeightAgain) {
    // Before any load, index 0 and the stock font's cell are answered.
    if (fontTable.count == 0) {
        *index = 0;
        *cellWidth = *cellWidthAgain = kUnloadedCellWidth;
        *cellHeight = *cellHeightAgain = kUnloadedCellHeight;
        return;
    }
    const int requestWidth = roundedRequest(width);
    const int requestHeight = roundedRequest(height);
    // Scans from the second-to-last entry up to the first and keeps the lowest index whose cell
    // fits both rounded requests; the last entry is the default and is never tested. With entries
    // 36x72, 24x48 and 18x36, a 30x50 request gives index 2 and a 10x10 request gives index 3.
    int chosen = fontTable.count;
    for (int i = fontTable.count - 1; i >= 1; --i) {
        const ddzOpenGLFont& f = fontTable.fonts[i - 1];
        if (f.width <= requestWidth && f.height <= requestHeight) chosen = i;
    }
    const ddzOpenGLFont& f = fontTable.fonts[chosen - 1];
    *index = chosen;
    *cellWidth = *cellWidthAgain = static_cast<float>(f.width);
    *cellHeight = *cellHeightAgain = static_cast<float>(f.height);
}

// Writes seven ints, the count 6 and then 112 to 117, so ints needs room for seven.
void ddzInquireFonts(int32_t* ints) {
    ints[0] = 6;
    for (int i = 0; i < 6; ++i) ints[1 + i] = 112 + i;
}

uint32_t ddzFontListBase(int index) {
    // index is 1-based; out of range falls back to the first entry's base, or to the reserved base
    // when nothing is loaded.
    if (index >= 1 && index <= fontTable.count) return fontTable.fonts[index - 1].listBase;
    return fontTable.count > 0 ? fontTable.fonts[0].listBase : ddzReserved().fonts;
}

void ddzDeleteFonts() {
    // With the system fallback the only entry has no created handle, so nothing is deleted.
    if (!systemFontUsed) {
        HDC dc = ddzWindowState().deviceContext;
        // The stock font is selected first so no handle being deleted is still selected into the
        // DC.
        if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (int i = 0; i < fontTable.count; ++i) DeleteObject(fontHandles[i]);
    }
    // Clears every slot, so a later call finds no handle to delete again.
    for (HFONT& font : fontHandles) font = nullptr;
}
