// The player-slot record in the settings store, and the money form of the
// meters.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

#include <QDir>

namespace cabinet {

namespace {

const QString kApp = QStringLiteral("darirarura");
const QString kJackpotApp = QStringLiteral("davivuz");

// Converts stored text to a whole number of the variable's width. Missing,
// empty, non-numeric or out-of-range text fails: the variable keeps its value.
template <class T>
bool convertInto(T& var, const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    return ok && tk::assign(var, v);
}

} // namespace

QStringList dezeriv::recordapps()
{
    return {kApp, kJackpotApp};
}

QString dezeriv::money(int32_t cents)
{
    // Dollars in their shortest decimal form, always with a point.
    const long long v = cents;
    const long long a = v < 0 ? -v : v;
    QString s = QString::number(a / 100);
    const int frac = static_cast<int>(a % 100);
    if (frac != 0)
        s += frac % 10 == 0 ? QStringLiteral(".%1").arg(frac / 10) : QStringLiteral(".%1").arg(frac, 2, 10, QChar('0'));
    return QStringLiteral("$ ") + (v < 0 ? QStringLiteral("-") : QString()) + s;
}

QString dezeriv::digits(int32_t value)
{
    return QString::number(value);
}

int dezeriv::slotnumber() const
{
    static const char* const numbers[] = {"1", "2", "3", "4", "5", "6"};
    for (int i = 0; i < 6; ++i)
        if (playerslot == QLatin1String(numbers[i]))
            return i + 1;
    return 0;
}

QString dezeriv::shownname(const QString& stored)
{
    QList<char32_t> shown;
    for (char32_t c : stored.toUcs4()) {
        if (shown.size() == 12)
            break;
        if (QChar::isPrint(c))
            shown.append(c);
    }
    return QString::fromUcs4(shown.constData(), shown.size());
}

void dezeriv::loadplayer(int slot, const std::function<void(const QString& key)>& onfail)
{
    if (slot < 1 || slot > 6 || !svc.settings)
        return;
    const QString section = QStringLiteral("player%1").arg(slot);
    auto readInto = [&](auto& var, const QString& app, const char* key) {
        const QString name = QLatin1String(key);
        if (!convertInto(var, svc.settings->read(app, section, name)) && onfail)
            onfail(name);
    };
    readInto(howmanyspins, kApp, "howmanyspins");
    readInto(soundonoff, kApp, "soundonoff");
    readInto(machinepay, kApp, "machinepay");
    readInto(winroll, kApp, "winroll");
    readInto(reelspeed, kApp, "reelspeed");
    readInto(amountinvested, kApp, "amountinvested");
    readInto(wager, kApp, "wager");
    readInto(total, kApp, "total");
    readInto(bank, kApp, "bank");
    readInto(games, kApp, "games");
    currentplayer = svc.settings->read(kApp, section, QStringLiteral("currentplayer"));
    readInto(grand, kJackpotApp, "grand");
    readInto(major, kJackpotApp, "major");
    readInto(minor, kJackpotApp, "minor");
    readInto(grandwon, kApp, "grandwon");
    readInto(majorwon, kApp, "majorwon");
    readInto(minorwon, kApp, "minorwon");
    readInto(jackpotbank, kApp, "jackpotbank");
}

QList<platform::SettingsValue> dezeriv::recordbatch(NameKey name, const Books& b) const
{
    // The section comes from a checked slot number only.
    const QString section = QStringLiteral("player%1").arg(slotnumber());
    // The whole record goes to the store in one batch, saved as one: a kill
    // during the save leaves the old record or the new one, never a mix.
    QList<platform::SettingsValue> record;
    record.reserve(18);
    auto wr = [&](const QString& app, const char* key, const QString& value) {
        record.append({app, section, QLatin1String(key), value});
    };
    auto n = [](long long v) { return QString::number(v); };
    wr(kApp, "howmanyspins", n(howmanyspins));
    wr(kApp, "soundonoff", n(soundonoff));
    wr(kApp, "machinepay", n(machinepay));
    wr(kApp, "winroll", n(winroll));
    wr(kApp, "reelspeed", n(reelspeed));
    wr(kApp, "amountinvested", n(amountinvested));
    wr(kApp, "wager", n(wager));
    wr(kApp, "total", n(b.won));
    wr(kApp, "bank", n(b.credit));
    wr(kApp, "games", n(games));
    // The typed name is only ever a value, never part of a section or key.
    if (name == NameKey::AfterGames)
        wr(kApp, "currentplayer", currentplayer);
    wr(kApp, "grandwon", n(b.grandwon));
    wr(kApp, "majorwon", n(b.majorwon));
    wr(kApp, "minorwon", n(b.minorwon));
    wr(kApp, "jackpotbank", n(b.jackpotbank));
    if (name == NameKey::AfterStatistics)
        wr(kApp, "currentplayer", currentplayer);
    wr(kJackpotApp, "grand", n(b.grand));
    wr(kJackpotApp, "major", n(b.major));
    wr(kJackpotApp, "minor", n(b.minor));
    if (name == NameKey::Last)
        wr(kApp, "currentplayer", currentplayer);
    return record;
}

bool dezeriv::saveplayer(NameKey name)
{
    if (slotnumber() == 0 || !svc.settings)
        return true;
    // A save that worked makes the next failure worth telling again.
    const bool saved = svc.settings->writeBatch(recordbatch(name, books()));
    if (saved)
        savefailuretold = false;
    return saved;
}

void dezeriv::saveplayerlater(NameKey name)
{
    if (slotnumber() == 0 || !records)
        return;
    records->saveLater(recordbatch(name, books()));
}

bool dezeriv::recordbehind() const
{
    return records && records->behind();
}

void dezeriv::keeprecord()
{
    // Nothing is written after the exit, and nothing before the record was
    // read (it would overwrite the player's record with an empty one).
    if (quitting || !recordread || !records || slotnumber() == 0)
        return;
    records->saveLater(recordbatch(NameKey::AfterGames, exitbooks()));
}

void dezeriv::recordsaved(bool ok, const QString& file, const QString& reason, platform::SaveFailure kind,
                          platform::FailedOn on)
{
    // A failed save is told once; play goes on, and every later save tries
    // again. Once one has worked, a new failure is told again.
    if (ok) {
        savefailuretold = false;
        return;
    }
    if (quitting)
        return;
    // Autoplay stops at a failed save, told or not: the games it would play
    // behind the box could not be kept either. The player reads the box and
    // chooses whether to go on.
    if (autoplaymode > 0)
        endautoplay();
    if (savefailuretold)
        return;
    savefailuretold = true;
    tk::msgbox(savefailedtext(file, reason, kind, false, on), tk::vbOKOnly | tk::vbCritical,
               QStringLiteral("Slots_dezeriv"));
}

QString dezeriv::savefailedtext() const
{
    return svc.settings ? savefailedtext(svc.settings->lastErrorFile(), svc.settings->lastErrorReason(),
                                         svc.settings->lastErrorKind(), quitting, svc.settings->lastErrorOn())
                        : savefailedtext(QString(), QString(), platform::SaveFailure::Unchanged, quitting);
}

QString dezeriv::savefailedtext(const QString& file, const QString& reason, platform::SaveFailure kind, bool ending,
                                platform::FailedOn on)
{
    using platform::FailedOn;
    using platform::SaveFailure;
    const QString path = tk::unbrokenPath(file);
    // The first paragraph: what failed, with the file or folder and the
    // system's reason; the second: what the record holds now, and what the
    // player can do.
    QString head;
    QString where;
    switch (kind) {
    case SaveFailure::Unchanged:
    case SaveFailure::Undecided:
        head = QStringLiteral("The game could not save the player's record");
        where = on == FailedOn::MakingFolder ? QStringLiteral(": the folder %1 could not be made")
            : on == FailedOn::Folder         ? QStringLiteral(": the disk reported an error for the folder %1")
                                             : QStringLiteral(": the file %1 could not be written");
        break;
    case SaveFailure::Pending:
        head = QStringLiteral("The game could not finish saving the player's record");
        where = QStringLiteral(": the file %1 could not be replaced");
        break;
    case SaveFailure::Unflushed:
        head = QStringLiteral("The game saved the player's record, but the disk then reported an error");
        where = on == FailedOn::File ? QStringLiteral(" for %1") : QStringLiteral(" for the folder %1");
        break;
    case SaveFailure::Untidied:
        head = QStringLiteral("The game saved the player's record");
        where = QStringLiteral(", but could not remove the file %1, which it no longer needs");
        break;
    }
    QString text = head;
    if (!path.isEmpty())
        text += where.arg(path);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    text += QStringLiteral(".\n\n");

    const QString inplay = QStringLiteral("The credit on the meters is still in play: play can go on, and every "
                                          "game tries to save again.");
    switch (kind) {
    case SaveFailure::Unchanged:
        text += QStringLiteral("Nothing of this save reached the record, which stays as it was last saved");
        text += ending ? QStringLiteral(": the credit and statistics since the last save were not kept.")
                       : QStringLiteral(". ") + inplay
                + QStringLiteral(" If the game ends before a save works, the credit and statistics since the "
                                 "last save are lost.");
        break;
    case SaveFailure::Pending:
        text += ending ? QStringLiteral("The new record is kept whole beside it, and the next start puts it in "
                                        "place: nothing is lost.")
                       : QStringLiteral("The new record is kept whole beside it, and the next save or start puts "
                                        "it in place. ")
                + inplay
                + QStringLiteral(" If the game ends before a save works, the games after this one are not kept.");
        break;
    case SaveFailure::Unflushed:
        text += QStringLiteral("The record is in place, but it may not survive a power cut.");
        if (!ending)
            text += QStringLiteral(" Play can go on, and every game saves it again.");
        break;
    case SaveFailure::Untidied:
        text += ending ? QStringLiteral("The record is in place and kept; the next start removes the file.")
                       : QStringLiteral("The record is in place and kept. Play can go on, and the next save tries "
                                        "again to remove the file.");
        break;
    case SaveFailure::Undecided:
        text += QStringLiteral("The game took this save back, but the disk may not have kept that: after a power "
                               "cut the record may be this save or the one before it");
        text += ending ? QStringLiteral(".")
                       : QStringLiteral(". ") + inplay
                + QStringLiteral(" If the game ends before a save works, the credit and statistics since the "
                                 "last save may be lost.");
        break;
    }
    return text;
}

bool dezeriv::tellsavefailed(const QString& more)
{
    // Told here: the `saved` that follows for the batches this save took in
    // does not tell it again.
    savefailuretold = true;
    const QString text = more.isEmpty() ? savefailedtext() : savefailedtext() + QStringLiteral("\n\n") + more;
    return tk::msgbox(text, tk::vbOKOnly | tk::vbCritical, QStringLiteral("Slots_dezeriv")) != tk::vbEnded;
}

void dezeriv::writemeters()
{
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
    lblgrand->setCaption(money(grand));
    lblmajor->setCaption(money(major));
    lblminor->setCaption(money(minor));
}

} // namespace cabinet
