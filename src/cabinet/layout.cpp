#include "cabinet/layout.h"

namespace cabinet {

namespace {

constexpr unsigned D = kDefaultColor;
constexpr unsigned kYellow = 0x00FFFF;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlue = 0xFF0000;
constexpr unsigned kDarkBlue = 0x800000;
constexpr unsigned kRed = 0x0000FF;
constexpr unsigned kBlack = 0x000000;

constexpr FontSpec NoFont{};
constexpr FontSpec Arial12B{"Arial", 12, true};
constexpr FontSpec Arial975B{"Arial", 9.75, true};
constexpr FontSpec Times18B{"Times New Roman", 18, true};
constexpr FontSpec Times12B{"Times New Roman", 12, true};
constexpr FontSpec Times1575B{"Times New Roman", 15.75, true};
constexpr FontSpec Comic2025B{"Comic Sans MS", 20.25, true};
constexpr FontSpec Comic2775BI{"Comic Sans MS", 27.75, true, true};
constexpr FontSpec Fat2775B{"Fat", 27.75, true};

using K = Kind;

std::vector<ControlSpec> build()
{
    std::vector<ControlSpec> t;
    auto add = [&t](ControlSpec s) { t.push_back(s); };

    // Payline segments on the window's surface (end points set by code).
    for (int i = 1; i <= 6; ++i)
        add({"Lineflash", i, K::Line, nullptr, 0, 0, 0, 0, Hidden | (i == 6 ? InsideSolid : 0u), nullptr, nullptr, nullptr, NoFont, D, D});

    // Meters along the top edge. The win, last-bet and this-win meters start
    // empty: the first spin writes them, and a number there before it would
    // read as a win or a bet that never was.
    add({"PANELBANK", 0, K::Label, nullptr, 2625, 150, 675, 285, AutoSize, nullptr, "", nullptr, Arial12B, kYellow, D});
    add({"Lblcredit", 0, K::Label, nullptr, 3588, 150, 1095, 330, 0, nullptr, "", nullptr, Arial975B, kWhite, D});
    add({"LABWIN", 0, K::Label, nullptr, 5638, 150, 480, 285, AutoSize | Centred, nullptr, "", nullptr, Arial12B, kYellow, D});
    add({"lblwin", 0, K::Label, nullptr, 6458, 150, 975, 330, 0, nullptr, "", nullptr, Arial975B, kWhite, D});
    add({"lbllast", 0, K::Label, nullptr, 9735, 150, 540, 285, AutoSize, nullptr, "", nullptr, Arial12B, kYellow, D});
    add({"Lblcurrentwin", 0, K::Label, nullptr, 9738, 150, 555, 285, Hidden | AutoSize | Centred, nullptr, "", nullptr, Arial12B, kYellow, D});
    add({"lblgrand", 0, K::Label, nullptr, 3075, 500, 1230, 315, 0, nullptr, "", nullptr, Arial12B, kWhite, D});
    add({"lblmajor", 0, K::Label, nullptr, 6437, 500, 1404, 315, 0, nullptr, "", nullptr, Arial12B, kYellow, D});
    add({"lblminor", 0, K::Label, nullptr, 9789, 500, 1020, 315, 0, nullptr, "", nullptr, Arial12B, kYellow, D});
    add({"spinsleft", 0, K::Label, nullptr, 9000, 7700, 180, 675, Hidden | AutoSize, nullptr, "", nullptr, Fat2775B, kBlue, D});

    // Corner balls.
    add({"Image2", 0, K::Image, nullptr, 0, 0, 855, 975, 0, "Image2", nullptr, "EXIT GAME", NoFont, D, D});
    add({"btnopenmenu", 0, K::Image, nullptr, 11130, 0, 840, 1005, 0, "btnopenmenu", nullptr, nullptr, NoFont, D, D});

    // Payline tabs: 1..13 on the left, 14..26 on the right; 26 repeats line 1.
    static const int tabTop[27] = {0, 3620, 1860, 5380, 980, 6260, 1420, 5820, 2740, 4500, 3120, 4060, 2300, 4940,
                                   1420, 2300, 5380, 4940, 1860, 5820, 4060, 3180, 2740, 4500, 6260, 980, 3620};
    for (int i = 1; i <= 26; ++i)
        add({"lin", i, K::Image, nullptr, i <= 13 ? 130 : 11234, tabTop[i], 780, 405, i == 20 ? Disabled : 0u,
             nullptr, nullptr, nullptr, NoFont, D, D});

    // Reel windows, each with its strip and three cell frames. A strip shows
    // the symbol tiles of its strip picture cell by cell (the window sets
    // them), so it names no picture of its own.
    static const int reelLeft[6] = {0, 1004, 3075, 5125, 7196, 9235};
    static const int cellOf[6][3] = {{0, 0, 0}, {1, 2, 3}, {6, 5, 4}, {7, 8, 9}, {12, 11, 10}, {13, 14, 15}};
    static const char* const windowName[6] = {nullptr, "Picture1", "Picture2", "Picture3", "Picture4", "Picture5"};
    static const char* const stripName[6] = {nullptr, "reel1", "reel2", "reel3", "reel4", "reel5"};
    for (int r = 1; r <= 5; ++r) {
        add({windowName[r], 0, K::PictureBox, nullptr, reelLeft[r], 1050, 1875, 5625, 0, nullptr, nullptr, nullptr, NoFont, D, kBlack});
        add({stripName[r], 0, K::Image, windowName[r], 0, 0, 1875, 54375, 0, nullptr, nullptr, nullptr, NoFont, D, D});
        for (int row = 0; row < 3; ++row)
            add({"flasher", cellOf[r][row], K::PictureBox, windowName[r], 0, row * 1875, 1875, 1875, Hidden,
                 nullptr, nullptr, nullptr, NoFont, D, kBlack});
    }

    // Control panel and the play controls it holds.
    add({"panfreespin", 0, K::PictureBox, nullptr, 0, 6900, 12060, 2085, Border3D | AutoSize, "panfreespin", nullptr,
         "For ease  use SPACE BAR to spin reels", NoFont, D, D});
    struct Btn { const char* name; int index; int l, t, w, h; const char* pic; const char* tip; unsigned flags; };
    static const Btn panel[] = {
        {"payline", 1, 620, 180, 915, 615, "payline1", "Play 1 line", 0},
        {"payline", 2, 1575, 180, 900, 630, "payline2", "play 5 lines", 0},
        {"payline", 3, 2520, 180, 885, 615, "payline3", "play 10 lines", 0},
        {"payline", 4, 3490, 180, 840, 630, "payline4", "play 15 lines", 0},
        {"payline", 5, 4455, 180, 840, 630, "payline5", "play ALL lines", 0},
        {"autoplayon", 0, 5380, 180, 840, 630, "autoplayon", "Turn autoplay ON", 0},
        {"autoplayoff", 0, 6345, 180, 855, 615, "autoplayoff", "Turn autoplay OFF", 0},
        {"btnoptions", 0, 7320, 180, 1140, 615, "btnoptions", "Access game OPTIONS", 0},
        {"doublebutton", 0, 8610, 180, 1590, 1455, "doublebutton", "Gamble your win", Disabled},
        {"pplay", 1, 465, 810, 945, 660, "pplay1", "Bet 1 coin per line", 0},
        {"pplay", 2, 1460, 810, 930, 660, "pplay2", "Bet 2 coins per line", 0},
        {"pplay", 3, 2440, 810, 900, 660, "pplay3", "Bet 3 coins per line", 0},
        {"pplay", 4, 3430, 810, 870, 660, "pplay4", "Bet 5 coins per line", 0},
        {"pplay", 5, 4440, 810, 840, 660, "pplay5", "Bet 10 coins per line", 0},
        {"pplay", 6, 5400, 810, 855, 660, "pplay6", "Bet 20 coins per line", 0},
        {"coinsin", 0, 6360, 810, 960, 690, "coinsin", "Insert COINS", 0},
        {"notes", 0, 7380, 810, 1155, 660, "notes", "Insert NOTES", 0},
    };
    for (const Btn& b : panel)
        add({b.name, b.index, K::Image, "panfreespin", b.l, b.t, b.w, b.h, b.flags, b.pic, nullptr, b.tip, NoFont, D, D});
    add({"dollar1", 0, K::PictureControl, "panfreespin", 10680, 0, 1095, 735, Hidden, "dollar", nullptr, nullptr, NoFont, D, D});
    add({"halfcoin1", 0, K::PictureControl, "panfreespin", 10605, 550, 615, 735, Hidden, "halfcoin", nullptr, nullptr, NoFont, D, D});

    // Hidden play buttons: pressed by code only.
    for (int i = 1; i <= 6; ++i)
        add({"play", i, K::CommandButton, nullptr, 0, 0, 1215, 495, Hidden, nullptr, nullptr, nullptr, NoFont, D, D});

    // Free spins and collection.
    add({"ctlfrees1", 0, K::PictureControl, nullptr, 1600, 7200, 7095, 975, Hidden, "ctlfrees", nullptr, nullptr, NoFont, D, D});
    add({"ctrlfreesleft1", 0, K::PictureControl, nullptr, 360, 7200, 8535, 1200, Hidden, "ctrlfreesleft", nullptr, nullptr, NoFont, D, D});
    add({"freespinscompleted1", 0, K::PictureControl, nullptr, 500, 7200, 8655, 1095, Hidden, "freespinscompleted", nullptr, nullptr, NoFont, D, D});
    add({"takewin", 0, K::CommandButton, nullptr, 9942, 7440, 1575, 735, Hidden | SeeThrough, "takewin", nullptr, nullptr, NoFont, D, D});

    // Payline viewer's return button, in the middle of the recess of the
    // lower area: the recess is as wide as the free-spin banners and the
    // TAKE WIN button beside them need, and the plaque fills its button, so
    // the button stands with as much of the recess at its left as at its
    // right.
    add({"Btnreturn2game", 0, K::CommandButton, nullptr, 1470, 7200, 9060, 1260, Hidden | SeeThrough, "Btnreturn2game", nullptr, nullptr, NoFont, D, D});

    // The last-bet and this-win headers.
    add({"LABLASTBET", 0, K::PictureBox, nullptr, 7482, 130, 1590, 285, 0, "LABLASTBET", nullptr, nullptr, NoFont, D, D});
    add({"LABTHISWIN", 0, K::PictureBox, nullptr, 7482, 130, 1665, 285, Hidden, "LABTHISWIN", nullptr, nullptr, NoFont, D, D});

    // Jackpot wheel.
    add({"jackpotframe", 0, K::PictureBox, nullptr, 974, 1040, 10155, 5730, Hidden | FlatBorder | AutoSize, "jackpotframe", nullptr, nullptr, NoFont, D, D});
    add({"lbljackpotwon", 0, K::Label, "jackpotframe", 1920, 2520, 6255, 855, Hidden | Centred | Middle, nullptr, "", nullptr, Comic2775BI, kDarkBlue, D});
    add({"jackpotpicture", 0, K::Image, "jackpotframe", 1800, 2600, 6645, 855, 0, nullptr, nullptr, nullptr, NoFont, D, D});
    add({"jackpotball11", 0, K::PictureControl, "jackpotframe", 2280, 1000, 1695, 1815, 0, "jackpotball1", nullptr, nullptr, NoFont, D, D});
    add({"jackpotball21", 0, K::PictureControl, "jackpotframe", 4680, 1000, 1815, 1815, 0, "jackpotball2", nullptr, nullptr, NoFont, D, D});
    add({"jackpotball31", 0, K::PictureControl, "jackpotframe", 7440, 1000, 1695, 1815, 0, "jackpotball3", nullptr, nullptr, NoFont, D, D});

    // Gamble panel.
    add({"pandouble", 0, K::PictureBox, nullptr, 3885, 1000, 4080, 5880, Hidden | FlatBorder | AutoSize, "pandouble", nullptr, nullptr, NoFont, D, kDarkBlue});
    add({"risklab", 0, K::Label, "pandouble", 480, 45, 2895, 540, Centred, nullptr, "", nullptr, Times18B, kBlue, D});
    add({"lblsuit", 0, K::Label, "pandouble", 240, 525, 60, 285, Hidden, nullptr, "", nullptr, Times12B, kWhite, D});
    add({"lblblackred", 0, K::Label, "pandouble", 240, 750, 60, 285, 0, nullptr, "", nullptr, Times12B, kWhite, D});
    add({"piccardholder", 0, K::Image, "pandouble", 1080, 1080, 1560, 2355, Stretch | SingleBorder, "piccardholder", nullptr, nullptr, NoFont, D, D});
    // The history's caption, midway between the cards' well and the result
    // slot of the panel's picture: its ink has a free row above it and one
    // below it.
    add({"Lblpasthistory", 0, K::Label, "pandouble", 600, 4470, 2535, 270, Centred, nullptr, "past history", nullptr, Times1575B, kYellow, D});
    add({"gamblewin", 0, K::Image, "pandouble", 705, 5000, 2250, 450, Hidden, "gamblewin", nullptr, nullptr, NoFont, D, D});
    add({"gamblelose", 0, K::Image, "pandouble", 720, 5000, 2250, 450, Hidden, "gamblelose", nullptr, nullptr, NoFont, D, D});
    // The suit bets: a face of their own round the small suit picture that
    // the opening gives them. The history's buttons show the same pictures
    // in the well of the panel's picture, raised by the bevel round them.
    add({"suitbet", 1, K::CommandButton, "pandouble", 240, 1080, 810, 810, SeeThrough | PictureIsFace, "suitbet1", nullptr, "Bet on Hearts", NoFont, D, D});
    add({"suitbet", 2, K::CommandButton, "pandouble", 2680, 1080, 810, 810, SeeThrough | PictureIsFace, "suitbet2", nullptr, "Bet on Clubs", NoFont, D, D});
    add({"suitbet", 3, K::CommandButton, "pandouble", 240, 2640, 810, 810, SeeThrough | PictureIsFace, "suitbet3", nullptr, "Bet on Diamonds", NoFont, D, D});
    add({"suitbet", 4, K::CommandButton, "pandouble", 2680, 2640, 810, 810, SeeThrough | PictureIsFace, "suitbet4", nullptr, "Bet on Spades", NoFont, D, D});
    add({"betred", 0, K::CommandButton, "pandouble", 60, 3480, 1020, 450, SeeThrough, "betred", nullptr, "Bet on Red", NoFont, D, D});
    add({"cancelbet", 0, K::CommandButton, "pandouble", 1100, 3480, 1560, 450, SeeThrough, "cancelbet", nullptr, "Chicken out and take win", NoFont, D, D});
    add({"betblack", 0, K::CommandButton, "pandouble", 2680, 3480, 1020, 450, SeeThrough, "betblack", nullptr, "Bet on Black", NoFont, D, D});
    for (int i = 1; i <= 5; ++i)
        add({"historypic", i, K::CommandButton, "pandouble", 360 + (i - 1) * 600, 3960, 495, 495, Hidden | SeeThrough | BevelOnPicture, nullptr, nullptr, nullptr, NoFont, D, D});

    // Menu panel.
    add({"menupic", 0, K::PictureBox, nullptr, 10200, 960, 1815, 2655, Hidden, "menupic", nullptr, nullptr, NoFont, D, kBlack});
    add({"about", 0, K::CommandButton, "menupic", 120, 120, 1560, 510, SeeThrough, "about", nullptr, nullptr, NoFont, kWhite, D});
    add({"mnuviewpaytable", 0, K::CommandButton, "menupic", 120, 720, 1560, 510, SeeThrough, "mnuviewpaytable", nullptr, nullptr, NoFont, kWhite, D});
    add({"viewpaylines", 0, K::CommandButton, "menupic", 120, 1320, 1560, 510, SeeThrough, "viewpaylines", nullptr, nullptr, NoFont, kWhite, D});
    add({"xit", 0, K::CommandButton, "menupic", 120, 1920, 1560, 510, SeeThrough, "xit", nullptr, nullptr, NoFont, kWhite, D});

    // Message panel.
    add({"pannomoney", 0, K::Panel, nullptr, 1440, 2880, 9405, 2220, Hidden, nullptr,
         "Not enough credit for this bet !, reduce your bet or click the \"Coins  or Notes Button \" for more credit.",
         nullptr, Comic2025B, kWhite, kRed});
    return t;
}

} // namespace

const std::vector<ControlSpec>& mainWindowLayout()
{
    static const std::vector<ControlSpec> table = build();
    return table;
}

const std::vector<TimerSpec>& mainWindowTimers()
{
    static const std::vector<TimerSpec> timers = {
        {"tmrshowbuttons", 200, true}, {"tmrcoins", 100, false},      {"tmrtick", 100, false},
        {"tmrautospin", 400, false},   {"Timerwincounter", 50, false}, {"Timerrespin", 200, false},
        {"Timer4", 100, false},        {"tmrlineflash", 100, false},  {"Timerscatters", 100, false},
        {"tmrfrees", 100, false},      {"tmrbell", 100, false},       {"tmrdecidejackpot", 100, false},
        {"tmrshowjackpot", 100, false},
    };
    return timers;
}

} // namespace cabinet
