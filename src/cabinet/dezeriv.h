#pragma once
// The main window `dezeriv`: the cabinet. It owns the controls, the thirteen
// timers, the sound bank and the machine state (program-wide and window-level
// variables, inherited so handlers read like the machine's own design).
// Each subsystem defines its handlers in its own folder:
//   cabinet/     start-up, player record, sound bank, shutdown, spin request,
//                autoplay and clock tick, credit insertion, lines, menu
//   spin/        draw chain, settlement, reel animation, win sound
//   windisplay/  line flash, wild animation, win counter, payline viewer
//   features/    gamble, free-spin series, jackpot wheel
// Those folders include this header and cabinet/ includes none of theirs:
// it reaches their handlers through the declarations here (the spin request
// the draw chain, the exit the settlement's and the wheel's), as the
// settlement reaches the wheel's. docs/ARCHITECTURE.md (Layers) lists every
// such call across folders; the test `calls` keeps that list true.
#include "cabinet/machinestate.h"
#include "cabinet/soundbank.h"
#include "platform/backgroundstore.h"
#include "platform/services.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

#include <QHash>
#include <array>
#include <functional>
#include <memory>

namespace windows { class aboutvantros; class vantrospays; class vantrosoptions; }

namespace cabinet {

// Called with the name of each step of the window's start-up as it ends, for
// the start-up benchmark to time them; unset in the program.
inline void (*startupStep)(const char* step) = nullptr;

class dezeriv : public tk::Form, public ProgramState, public WindowState {
    Q_OBJECT
public:
    explicit dezeriv(const platform::Services& services, QWidget* parent = nullptr);
    ~dezeriv() override;

    // Loads the window: builds nothing more, runs the start-up handler.
    void load() { Form_Load(); }

    const platform::Services& services() const { return svc; }

    // A control of the layout by its name ("PANELBANK", "lin(3)").
    QWidget* control(const QString& name) const { return controlsByName.value(name); }
    tk::Line* line(int index) const { return Lineflash(index); }
    tk::Timer* timer(const QString& name) const { return timersByName.value(name); }
    const QHash<QString, tk::Timer*>& timers() const { return timersByName; }

    // ---- sound bank ----
    std::array<platform::SoundImage, kSoundCount + 1> soundbank;   // [1..27]
    // Plays a sound of the bank while sounds are on (soundonoff = -1).
    void playsound(Sound s, int flags = platform::SoundOnce);
    // Plays whatever soundonoff holds (the exit's click).
    void playsoundAlways(Sound s, int flags = platform::SoundOnce);
    // Ends the playing sound, whatever soundonoff holds.
    void stopsound();
    void loadsoundbank();

    // ---- money and digits ----
    static QString money(int32_t cents);     // "$ " and dollars, shortest form
    static QString digits(int32_t value);    // plain decimal digits
    // A stored player name as every caption shows it: its printable
    // characters only (no tabs, line breaks or escapes), at most 12. The
    // store keeps the name as it was typed.
    static QString shownname(const QString& stored);

    // ---- player record ----
    int slotnumber() const;                  // 1..6 from playerslot, 0 when none
    // Reads a slot's record; onfail runs at once, with the key, for every
    // numeric key that is missing or does not convert (that variable keeps
    // its value).
    void loadplayer(int slot, const std::function<void(const QString& key)>& onfail = {});
    // Where the name key is written among the others: after the games (the
    // exit and a deleted player), after the statistics (name entry), at the
    // very end (the options window's opening and O.K.), or not at all (the
    // options window's close).
    enum class NameKey { AfterGames, AfterStatistics, Last, None };
    // Writes the record and waits for the store: returns false when the
    // store could not keep it (and then kept neither file).
    bool saveplayer(NameKey name = NameKey::AfterGames);
    // After every settled game (a paid spin, a free spin, a card decided,
    // the gamble or a series collected, a wheel prize paid, coins or a note
    // counted in): the record as the exit would write it at this moment
    // goes to the store, saved on the store's own thread. A crash or a power
    // cut then loses at most the game in flight. Nothing after the exit.
    void keeprecord();
    // The record as the options window's opening writes it, handed to the
    // store's thread like keeprecord()'s: the window never waits for the
    // disk to show itself.
    void saveplayerlater(NameKey name);
    // Whether the record on the disk is behind the one in play: a save waits
    // or is under way, or one failed and none has worked since. The values
    // in play are then the record; the disk's are older.
    bool recordbehind() const;
    // The text that tells the player a save failed: the file or folder that
    // failed and the system's reason, then what the record holds now
    // (nothing of the save, the save decided and completed later, the save
    // in place but perhaps not on the disk, the save kept with a file left
    // over, or the save taken back where the disk may not have kept that)
    // and, unless the game is `ending`, that play can go on. Without
    // arguments, those of the store's last failure.
    QString savefailedtext() const;
    static QString savefailedtext(const QString& file, const QString& reason,
                                  platform::SaveFailure kind = platform::SaveFailure::Unchanged,
                                  bool ending = true, platform::FailedOn on = platform::FailedOn::File);
    // Tells the player in a message box (the options window's saves), with
    // `more` as a last paragraph. Returns false when the game ended while
    // the box was open.
    bool tellsavefailed(const QString& more = QString());
    void writemeters();                      // credit and jackpot meters

    // ---- start-up and shutdown ----
    void Form_Load();
    void Form_QueryUnload(int16_t& cancel, int unloadMode);
    void Image2_Click();
    void xit_Click();
    // Who asked for the exit. The player (the close box, the EXIT ball, the
    // menu's EXIT) is told in a box when the record could not be saved; for a
    // termination signal or the session manager the reason goes to standard
    // error. A lost display connection saves without touching the display:
    // no sound, no display-mode request, no unload.
    enum class ExitCause { Player, Signal, Session, DisplayLost };
    void quitgame(ExitCause cause = ExitCause::Player);
    // Money outside `bank` at the moment of an exit is credited before the
    // record is written: the gamble stake at risk, a free-spin total not yet
    // collected, the prize of a wheel started but not yet paid, the win of
    // a spin the exit interrupted.
    void creditpendingmoney();
    // The record's money and the jackpots, with their statistics.
    struct Books {
        int32_t credit = 0, won = 0, jackpotbank = 0;
        int32_t grand = 0, major = 0, minor = 0;
        int16_t grandwon = 0, majorwon = 0, minorwon = 0;
    };
    // The books as they stand.
    Books books() const;
    // The books as the exit would write them now: the gamble stake at risk
    // and an uncollected free-spin total credited, and the prize of a wheel
    // run started but not yet paid, paid and booked (see `wheelbooks`).
    Books exitbooks() const;
    // Adds to the books what the exit's settlement of the wheel would: the
    // prize of a run whose ball has not stopped yet (its stop square is
    // drawn at the run's start), of a show still running, or owed.
    void wheelbooks(Books& b) const;
    // A paid spin accepted by the payout control grows the three jackpots
    // once, when it is settled or, if the exit comes first, by the exit. A
    // paid spin that starts a free-spin series does not grow them.
    bool jackpotgrowthdue = false;
    void growjackpots();
    // The start-up has read the player's record: until then the exit writes
    // nothing (a request that comes before the read ends the game as it is).
    bool recordread = false;
    // Credits the win of a spin the exit interrupted (see `spinwin`).
    void creditspinwin();
    bool exiting() const { return quitting; }
    // Pays a wheel prize whose ball has stopped (the prize show's payment),
    // and prize money still owed, each as far as the credit can take it.
    void paywheelprize();
    // Ends a wheel run at once, as the exit does: a ball still running stops
    // on the square the wheel draws for it, and the prize is paid and booked
    // as the end of the prize show pays it.
    void settlewheel();
    // Three bells of an accepted draw have won a wheel run that has not
    // started yet (the settlement still yields before its start): the exit
    // settles it all the same.
    bool wheeldue = false;
    // Before a new wheel run resets the prize: pays it, or books it as won
    // and keeps its money owed in `wheelowed`.
    void carrywheelprize();
    // The jackpot wheel runs: from the bell show to the end of the prize show.
    bool wheelrunning() const
    {
        return tmrbell->isEnabled() || tmrdecidejackpot->isEnabled() || tmrshowjackpot->isEnabled();
    }
    // Counts in at once the coins of an insertion still running.
    void finishcoins();

    // The applications whose files hold the record.
    static QStringList recordapps();

signals:
    // The exit routine writes the record (on), and has written it (off).
    void savingrecord(bool on);
    // The exit routine has run: the program ends.
    void ended();

public:

    // ---- spin request, keys, autoplay, clock tick ----
    void play_Click(int index);
    void pplay_MouseDown(int index, int button, int shift, int x, int y);
    void pplay_MouseUp(int index, int button, int shift, int x, int y);
    void Form_KeyPress(int16_t& keyascii);
    void autoplayon_MouseDown(int button, int shift, int x, int y);
    void autoplayon_MouseUp(int button, int shift, int x, int y);
    void autoplayoff_MouseDown(int button, int shift, int x, int y);
    void autoplayoff_MouseUp(int button, int shift, int x, int y);
    // Ends autoplay as AUTOPLAY OFF does.
    void endautoplay();
    void tmrautospin_Timer();
    void tmrtick_Timer();
    bool spinning = false;    // a spin request is running its settlement
    // The bet pictures, the hidden play buttons behind them and the line
    // buttons: all take input, or none does.
    void setbetbuttons(bool on);
    // The two ways to buy credit, COINS and NOTES.
    void setcreditbuttons(bool on);
    // Where the win of the draw being settled waits: booked in `total` but
    // still only in `lastwin`, or already in a series total whose series is
    // not flagged yet (the award of a new series). The exit credits it.
    enum class SpinWin { none, inlastwin, inseriestotal };
    SpinWin spinwin = SpinWin::none;

    // ---- credit insertion and lines ----
    void coinsin_MouseDown(int button, int shift, int x, int y);
    void coinsin_MouseUp(int button, int shift, int x, int y);
    void notes_MouseDown(int button, int shift, int x, int y);
    void notes_MouseUp(int button, int shift, int x, int y);
    void tmrcoins_Timer();
    void payline_MouseDown(int index, int button, int shift, int x, int y);
    void payline_MouseUp(int index, int button, int shift, int x, int y);

    // ---- menu, dialogs, button images ----
    void btnopenmenu_MouseMove(int button, int shift, int x, int y);
    void Form_MouseMove(int button, int shift, int x, int y);
    void about_Click();
    void mnuviewpaytable_Click();
    void btnoptions_MouseDown(int button, int shift, int x, int y);
    void btnoptions_MouseUp(int button, int shift, int x, int y);
    void tmrshowbuttons_Timer();

    // ---- reel engine ----
    void drawreel1();
    void drawreel2();
    void drawreel3();
    void drawreel4();
    void drawreel5();
    void settlespin();
    void spinreels();
    bool drawvoided = false;  // the settlement voided the draw: drawreel1 draws again

    // ---- win display and payline viewer ----
    void tmrlineflash_Timer();
    void Timer4_Timer();
    void Timerwincounter_Timer();
    void viewpaylines_Click();
    void lin_MouseMove(int index, int button, int shift, int x, int y);
    void Btnreturn2game_Click();
    void drawpayline(int line, int segments = 6);

    // ---- bonus features ----
    void doublebutton_MouseDown(int button, int shift, int x, int y);
    void doublebutton_MouseUp(int button, int shift, int x, int y);
    void betred_Click();
    void betblack_Click();
    void suitbet_Click(int index);
    void cancelbet_Click();
    int16_t gambledraws = 0;   // bets of this run, 1..10 then 6..10 again: places the history strip
    int32_t gambletaken = 0;   // what the gamble's opening took off the credit, cents
    bool betting = false;      // a gamble bet is turning its card
    void Timerscatters_Timer();
    void tmrfrees_Timer();
    void Timerrespin_Timer();
    void takewin_Click();
    void tmrbell_Timer();
    void tmrdecidejackpot_Timer();
    void tmrshowjackpot_Timer();
    int16_t betx10 = 0, betx20 = 0, betx30 = 0;   // the wheel's bet prizes, fixed when the ball stops
    int16_t ballframe = 0, bannerframe = 0;       // the prize show's ball and banner pictures
    int32_t wheelowed = 0;   // prize money of an earlier run the credit could not take yet, cents

    // ---- controls (see cabinet/layout.cpp) ----
    tk::Label *PANELBANK, *Lblcredit, *LABWIN, *lblwin, *lbllast, *Lblcurrentwin;
    tk::Label *lblgrand, *lblmajor, *lblminor, *spinsleft;
    tk::PictureBox *LABLASTBET, *LABTHISWIN;
    tk::Image *Image2, *btnopenmenu;
    tk::PictureBox* menupic;
    tk::CommandButton *about, *mnuviewpaytable, *viewpaylines, *xit;
    tk::PictureBox *Picture1, *Picture2, *Picture3, *Picture4, *Picture5;
    tk::Image *reel1, *reel2, *reel3, *reel4, *reel5;
    tk::ControlArray<tk::PictureBox> flasher{1, 15};
    tk::ControlArray<tk::Image> lin{1, 26};
    tk::ControlArray<tk::Line> Lineflash{1, 6};
    tk::PictureBox* panfreespin;
    tk::ControlArray<tk::Image> payline{1, 5};
    tk::Image *autoplayon, *autoplayoff, *btnoptions, *doublebutton;
    tk::ControlArray<tk::Image> pplay{1, 6};
    tk::Image *coinsin, *notes;
    tk::PictureBox *dollar1, *halfcoin1;
    tk::ControlArray<tk::CommandButton> play{1, 6};
    tk::Panel* pannomoney;
    tk::PictureBox* pandouble;
    tk::Label *risklab, *lblsuit, *lblblackred, *Lblpasthistory;
    tk::Image* piccardholder;
    tk::ControlArray<tk::CommandButton> suitbet{1, 4};
    tk::CommandButton *betred, *cancelbet, *betblack;
    tk::ControlArray<tk::CommandButton> historypic{1, 5};
    tk::Image *gamblewin, *gamblelose;
    tk::PictureBox *ctlfrees1, *ctrlfreesleft1, *freespinscompleted1;
    tk::CommandButton* takewin;
    tk::CommandButton* Btnreturn2game;
    tk::PictureBox* jackpotframe;
    tk::Label* lbljackpotwon;
    tk::Image* jackpotpicture;
    tk::PictureBox *jackpotball11, *jackpotball21, *jackpotball31;
    // The plaque the free spins left stand on: part of the cabinet's art,
    // shown only while the count shows and spanning its digits.
    tk::Image* countplaque = nullptr;
    QObject* countplaqueWatch = nullptr;   // moves the plaque with the count
    void placecountplaque();

    // The reel windows and strips by reel 1..5.
    tk::PictureBox* reelwindow(int reel) const;
    tk::Image* reelstrip(int reel) const;

    // ---- picture lists ----
    tk::ImageList linepics, ImageList1, ImageList2, morphing, jackpotwin, imagelistcards;

    // ---- timers ----
    tk::Timer *tmrshowbuttons, *tmrcoins, *tmrtick, *tmrautospin, *Timerwincounter, *Timerrespin, *Timer4,
        *tmrlineflash, *Timerscatters, *tmrfrees, *tmrbell, *tmrdecidejackpot, *tmrshowjackpot;

    // ---- values single handlers keep between their calls ----
    int16_t cointick = 0;           // ticks of the running coin insertion, 0..30
    int16_t coinphase = 0;          // its picture phase: 1 dollar, 2 half coin
    int16_t autoplaynotice = 0;     // flag: the autoplay notice was shown
    int16_t bannerticks = 0, bannerphase = 0;   // the free-spin banner's blink
    int16_t showjackpotticks = 0;   // ticks of the prize show

    // ---- side windows (opened by the menu and OPTIONS) ----
    windows::aboutvantros* aboutWindow = nullptr;
    windows::vantrospays* paysWindow = nullptr;
    windows::vantrosoptions* optionsWindow = nullptr;

private:
    void buildControls();
    void wireEvents();
    // Each subsystem connects its own controls' events.
    void wireCabinet();
    void wirePlayControls();
    void wireReels();
    void wireWinDisplay();
    void wireFeatures();

    // The record's saves during play, told back here.
    void recordsaved(bool ok, const QString& file, const QString& reason, platform::SaveFailure kind,
                     platform::FailedOn on);
    QList<platform::SettingsValue> recordbatch(NameKey name, const Books& b) const;

    platform::Services svc;
    // The window's timers and pauses run on its clock while it lives; the
    // clock in force before it is back once it has gone.
    tk::ClockScope clockScope;
    // Every read and write of the store goes through it (svc.settings), in
    // order; the saves of keeprecord() run on its thread.
    std::unique_ptr<platform::BackgroundStore> records;
    bool savefailuretold = false;   // a failed save during play was told
    QHash<QString, QWidget*> controlsByName;
    QHash<QString, tk::Timer*> timersByName;
    bool quitting = false;
};

} // namespace cabinet
