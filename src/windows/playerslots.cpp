// The six player slots of the options window: choosing a slot, naming it and
// deleting its details.
#include "cabinet/dezeriv.h"
#include "toolkit/runtime.h"
#include "windows/playerrecord.h"
#include "windows/vantrosoptions.h"

#include <QPointer>

namespace windows {

namespace {

const QString kBoxTitle = QStringLiteral("Slots_dezeriv");

// Blanks after the statistics headers written by a slot choice.
constexpr vantrosoptions::Headers kSlotValues{3, 12, 11, 19, 1, 5, 13, 5, 5};
constexpr vantrosoptions::Headers kSlotHeaders{4, 10, 9, 10, 6, 1, 5, 5, 5};

} // namespace

void vantrosoptions::machine_Click(int index)
{
    if (index < 1 || index > 6)
        return;
    auto& w = main;
    // A reel speed that cannot be read falls back to the fastest setting;
    // any other key that is missing keeps its default and leaves the speed
    // alone (an older record without the jackpot counts keeps its speed).
    auto failed = [&w](const QString& key) {
        if (key == QLatin1String("reelspeed"))
            w.reelspeed = 1;
    };

    // While the disk is behind the record in play (a save failed, or is
    // still under way), the disk holds an older record of this slot: the
    // slot in play is shown from memory, never reloaded. Another slot is
    // chosen only once the current player's record is saved: it would be
    // lost with the values in play.
    const bool behind = w.recordbehind();
    if (behind && index != w.slotnumber() && w.slotnumber() != 0 && !keepcurrentplayer())
        return;
    if (behind && index == w.slotnumber()) {
        fillslot();
        return;
    }

    w.playerslot = QString::number(index);
    // Defaults for whatever the record lacks. The statistics start from zero
    // too, so a new player never takes over the counts of the one before.
    w.machinepay = 4;
    w.winroll = 0;
    w.reelspeed = 0;
    w.amountinvested = 0;
    w.wager = 0;
    w.total = 0;
    w.bank = 0;
    w.games = 0;
    w.currentplayer.clear();
    w.howmanyspins = 0;
    w.grandwon = 0;
    w.majorwon = 0;
    w.minorwon = 0;
    w.jackpotbank = 0;

    if (w.services().settings)
        w.loadplayer(index, failed);
    else
        failed(QStringLiteral("reelspeed"));
    fillslot();
}

bool vantrosoptions::keepcurrentplayer()
{
    auto& w = main;
    const int current = w.slotnumber();
    if (w.saveplayer(cabinet::dezeriv::NameKey::Last))
        return true;
    // Saved, and only a file it no longer needs left over: the record is
    // safe on the disk.
    if (w.services().settings->lastErrorKind() == platform::SaveFailure::Untidied)
        return true;
    QPointer<vantrosoptions> self(this);
    if (!w.tellsavefailed(QStringLiteral("The player slot stays as it is: another slot can be chosen once this "
                                         "player's record is saved.")) || !self)
        return false;
    // The current slot's button is selected again; its choice shows the
    // record in play.
    if (tk::OptionButton* b = machine(current))
        b->setValue(true);
    return false;
}

void vantrosoptions::fillslot()
{
    auto& w = main;
    player1->setFocus();
    QPointer<vantrosoptions> self(this);
    // The exit ran in the yield: the record it wrote is the last word.
    if (!tk::doevents() || !self)
        return;

    const QString name = w.shownname(w.currentplayer).toUpper();
    lblcurrentplayer->setCaption(QStringLiteral("Current Player   ") + name);
    w.PANELBANK->setCaption(w.digits(w.bank));
    w.Lblcredit->setCaption(w.money(w.bank));
    w.setCaption(QStringLiteral("Current Player       ") + name);
    if (tk::OptionButton* b = machine(w.slotnumber()))
        b->setCaption(name.isEmpty() ? QStringLiteral("Vacant") : name);

    const bool played = w.games != 0;
    writestatistics(played, played ? kSlotValues : kSlotHeaders);

    showsettings();
}

void vantrosoptions::player1_KeyPress(int16_t& keyascii)
{
    if (keyascii != 13)
        return;
    keyascii = 0;
    auto& w = main;
    const QString typed = player1->text();
    const qsizetype length = typed.toUcs4().size();
    if (length < 1 || length > 12) {
        QPointer<vantrosoptions> self(this);
        const int answer = tk::msgbox(length < 1 ? QStringLiteral("Nothing Entered") : QStringLiteral("Name Too Long"),
                                      tk::vbInformation, kBoxTitle);
        if (answer == tk::vbEnded || !self)
            return;
        player1->clear();
        lblcurrentplayer->setCaption(QStringLiteral("Current Player  ") + w.shownname(w.currentplayer).toUpper());
        return;
    }
    w.currentplayer = typed;
    player1->clear();
    const QString name = w.shownname(typed).toUpper();
    lblcurrentplayer->setCaption(QStringLiteral("Current Player  ") + name);
    w.PANELBANK->setCaption(w.digits(w.bank));
    w.Lblcredit->setCaption(w.money(w.bank));
    w.setCaption(QStringLiteral("Current Player       ") + name);
    if (tk::OptionButton* b = machine(w.slotnumber()))
        b->setCaption(name);
    if (!w.saveplayer(cabinet::dezeriv::NameKey::AfterStatistics))
        w.tellsavefailed();
}

void vantrosoptions::Btndeletedetails_Click()
{
    QPointer<vantrosoptions> self(this);
    const int answer = tk::msgbox(QStringLiteral("Are you sure you want to Delete Current Player's Details ?"),
                                  tk::vbYesNo | tk::vbCritical | tk::vbDefaultButton2, kBoxTitle);
    // The game ended while the box was open: the exit has written the record,
    // and the window is not closed (its close would write it again).
    if (answer == tk::vbEnded || !self)
        return;
    if (answer == tk::vbYes) {
        auto& w = main;
        w.machinepay = 4;
        w.amountinvested = 0;
        w.wager = 0;
        w.total = 0;
        w.bank = 0;
        w.games = 0;
        w.howmanyspins = 0;
        w.grandwon = 0;
        w.majorwon = 0;
        w.minorwon = 0;
        w.jackpotbank = 0;
        if (!w.saveplayer() && (!w.tellsavefailed() || !self))
            return;
        w.Lblcredit->setCaption(QString());
        w.PANELBANK->setCaption(QString());
    }
    unload();
}

} // namespace windows
