#pragma once
// The main window's design as data: every control with its kind, container,
// position and size in twips, start state, caption or tooltip, picture and
// font. The window builds its controls from this table.
#include <QString>
#include <vector>

namespace cabinet {

enum class Kind {
    Label,          // transparent label
    Image,          // picture button
    PictureBox,     // container with a picture; clips its children
    PictureControl, // a small window holding one still picture
    CommandButton,  // 3D command button
    Panel,          // 3D panel with a caption
    Line            // segment on the window's surface
};

struct FontSpec {
    const char* family = nullptr;   // nullptr: the window's font
    double points = 0;
    bool bold = false;
    bool italic = false;
};

enum Flags : unsigned {
    Hidden = 1u << 0,       // hidden at start
    Disabled = 1u << 1,     // disabled at start
    AutoSize = 1u << 2,     // label grows with its text / box takes its picture's size
    Centred = 1u << 3,      // label text centred
    Stretch = 1u << 4,      // image stretches its picture
    Border3D = 1u << 5,     // picture box with a 3D border
    FlatBorder = 1u << 6,   // picture box with a flat border
    SingleBorder = 1u << 7, // image with a single border
    InsideSolid = 1u << 8,  // line drawn inside-solid
    // Command button whose face shows what lies under it round its picture
    // (and through the picture's see-through corners) instead of a flat
    // face colour; its bevel stays.
    SeeThrough = 1u << 9,
    // Label whose caption stands in the middle of its height (else at its
    // top).
    Middle = 1u << 10,
    // Command button whose design picture is its face, drawn beneath the
    // picture that code gives it.
    PictureIsFace = 1u << 11,
    // Command button whose bevel runs round the part of its picture that
    // shows, not along its edge.
    BevelOnPicture = 1u << 12
};

struct ControlSpec {
    const char* name;        // control name
    int index;               // index in its control array, 0 for a single control
    Kind kind;
    const char* container;   // nullptr: the window
    int left, top, width, height;   // twips
    unsigned flags;
    const char* picture;     // resource picture name, nullptr for none
    const char* text;        // caption (labels, panels) or nullptr
    const char* tip;         // tooltip or nullptr
    FontSpec font;
    unsigned foreColor;      // &HBBGGRR, or kDefaultColor
    unsigned backColor;      // &HBBGGRR, or kDefaultColor
};

constexpr unsigned kDefaultColor = 0xFFFFFFFFu;

// The main window `dezeriv`: client area, caption and font.
constexpr int kClientWidth = 12300;    // twips (820 pixels)
constexpr int kClientHeight = 9030;    // twips (602 pixels)
constexpr const char* kDesignCaption = "Slots_VeziZarovaz";

const std::vector<ControlSpec>& mainWindowLayout();

// A meter box of the background picture and the labels that show in it,
// left to right (the second nullptr when one label fills the box). A caption
// shows whole inside its box: an auto-sized label may take the box up to a
// digit's width before the next label when that one shows something, else
// up to the box's edge, and a longer caption is drawn smaller, together with
// the other caption of its box.
struct MeterBox {
    const char* first;
    const char* second;
    int left, top, width, height;   // twips
};
inline constexpr MeterBox kMeterBoxes[] = {
    {"PANELBANK", "Lblcredit", 2565, 120, 2205, 345},   // credit in coins and in dollars
    {"LABWIN", "lblwin", 5580, 120, 1890, 345},         // win in coins and in dollars
    {"lbllast", nullptr, 9660, 120, 1410, 345},         // last bet
    {"Lblcurrentwin", nullptr, 9660, 120, 1410, 345},   // this free spin's win, in its place
    {"lblgrand", nullptr, 3015, 480, 1380, 360},
    {"lblmajor", nullptr, 6375, 480, 1560, 360},
    {"lblminor", nullptr, 9735, 480, 1170, 360},
};
constexpr int kMeterInset = 30;   // twips between a caption and the box's edge

// Timers: name, interval in ms, enabled at start.
struct TimerSpec {
    const char* name;
    int interval;
    bool enabled;
};
const std::vector<TimerSpec>& mainWindowTimers();

} // namespace cabinet
