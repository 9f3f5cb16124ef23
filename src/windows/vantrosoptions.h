#pragma once
// The options window: six named player slots, the current player's options
// (win counter, sounds, reel speed, payout level) and statistics, deleting
// the player's details, and the screen-size buttons. It works directly on the
// main window's machine state and on the player records of the settings
// store. The window is created for each opening and deleted at every close.
#include "toolkit/controls.h"
#include "windows/sidewindow.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QSize>
#include <functional>

namespace cabinet { class dezeriv; }

namespace windows {

class vantrosoptions : public SideWindow {
    Q_OBJECT
public:
    explicit vantrosoptions(cabinet::dezeriv& main);

    // ---- opening and closing ----
    void Form_Load();
    void Form_QueryUnload(int16_t& cancel, int unloadMode);
    void btnokplayer_Click();
    bool opening() const { return opening_; }

    // ---- player slots ----
    void machine_Click(int index);
    void player1_KeyPress(int16_t& keyascii);
    void Btndeletedetails_Click();

    // ---- player options ----
    void Amtpayout_Click(int index);
    void setspeed_Click(int index);
    void sounds_Click(int index);
    void wincounter_Click(int index);

    // ---- screen size ----
    void cmdlargescreen_Click();
    void cmdorigonal_Click();
    // The screen's size in pixels as the large-screen button measures it.
    // Tests put a fixed size here; an empty function measures the screen.
    static std::function<QSize()> screenSize;

    // ---- controls ----
    tk::Frame* Framemain = nullptr;
    tk::Label* lblplayername = nullptr;
    tk::TextBox* player1 = nullptr;
    tk::Label* lblcurrentplayer = nullptr;
    tk::ControlArray<tk::OptionButton> machine{1, 6};
    tk::Label *lblgames = nullptr, *lblwager = nullptr, *lbltotalwon = nullptr, *lblwinlose = nullptr,
              *lblreturned = nullptr, *lblinvested = nullptr, *lblfreespins = nullptr, *lblgrandwon = nullptr,
              *lblmajorwon = nullptr, *lblminorwon = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Frame* Framecounter = nullptr;
    tk::ControlArray<tk::OptionButton> wincounter{1, 2};
    tk::Frame* soundonof = nullptr;
    tk::ControlArray<tk::OptionButton> sounds{1, 2};
    tk::Frame* Framespeed = nullptr;
    tk::ControlArray<tk::OptionButton> setspeed{0, 4};
    tk::Label *fastslow = nullptr, *speedlab = nullptr;
    tk::ControlArray<tk::Frame> payout{1, 1};
    tk::ControlArray<tk::OptionButton> Amtpayout{0, 2};
    tk::CommandButton *btnokplayer = nullptr, *Btndeletedetails = nullptr;
    tk::Frame* Frame1 = nullptr;
    tk::CommandButton *cmdorigonal = nullptr, *cmdlargescreen = nullptr;
    QPlainTextEdit* Text1 = nullptr;

    // The number of blanks after each header of the statistics panel; the
    // opening and the slot choice write headers of their own.
    struct Headers {
        int player, games, wager, total, winlose, returned, invested, freespins, jackpots;
    };

    // A control by its design name ("machine(3)", "lblgames").
    QWidget* control(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void wireEvents();
    // The statistics captions; false when the winning/losing figure could
    // not be computed (its label then keeps its caption).
    bool writestatistics(bool withValues, const Headers& h);
    // Selects the option buttons that show the player's settings: win
    // counter, payout level, reel speed and sounds.
    void showsettings();
    // Fills both windows with the current slot's record in play.
    void fillslot();
    // Saves the current player's record before another slot is chosen;
    // tells the player, and selects the current slot again, when it could
    // not be saved.
    bool keepcurrentplayer();
    void hideflashers();

    QHash<QString, QWidget*> byName_;
    bool opening_ = false;
    bool closed_ = false;
    bool failuretold_ = false;   // the O.K. has told the player its save failed
};

} // namespace windows
