// The about window and the link opener.
#include "windows/aboutvantros.h"
#include "cabinet/dezeriv.h"
#include "toolkit/runtime.h"
#include "toolkit/units.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace windows {

namespace {
constexpr int kClientWidth = 5730;
// The height the opener sets is the window's outer height, as the window
// system the game was drawn for measures it: a dialog's title bar of 25
// pixels and its fixed border of 3 pixels above and below, 31 pixels in all,
// are taken from it to leave the client area (1845 twips outside, 92 pixels
// inside, which holds the band of controls down to 89 pixels).
constexpr int kFrameTwips = (25 + 2 * 3) * 15;
constexpr int kDesignHeight = 3000;   // twips, outside; the opener shows the upper band
constexpr unsigned kBlue = 0xFF0000;
constexpr unsigned kRed = 0x0000FF;
} // namespace

void ExecuteLink(const platform::Services& services, const QString& link)
{
    tk::setScreenMousePointer(11);
    const bool opened = services.link && services.link->open(link);
    if (!opened) {
        tk::setScreenMousePointer(0);
        // The opener gives no error code of its own: 0 stands for "unknown".
        const int answer = tk::msgbox(QStringLiteral("error Opening Link to ") + link
                                          + QStringLiteral("\r\n\r\n") + QString::number(0),
                                      tk::vbOKOnly, QStringLiteral("ExecuteLink"));
        if (answer == tk::vbEnded)
            return;
    }
    tk::setScreenMousePointer(0);
}

aboutvantros::aboutvantros(cabinet::dezeriv& mainWindow)
    : SideWindow(mainWindow, kClientWidth, kDesignHeight - kFrameTwips)
{
    setObjectName("aboutvantros");
    belongTo(&cabinet::dezeriv::aboutWindow);
    setWindowIcon(mainWindow.windowIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    const QColor face(0xC0, 0xC0, 0xC0);
    client()->setBackColor(face);
    height_ = kDesignHeight;

    picIcon = new tk::PictureBox(client());
    picIcon->setObjectName("picIcon");
    picIcon->setBackColor(face);
    picIcon->setGeometryTwips(60, 120, 480, 480);
    picIcon->setAutoSize(true);
    picIcon->setPicture(tk::resourcePicture("icon").scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    lblTitle = new tk::Label(client());
    lblTitle->setObjectName("lblTitle");
    lblTitle->setGeometryTwips(840, 120, 2982, 825);
    lblTitle->setFont(tk::designFont("Times New Roman", 12, true));
    lblTitle->setForeColor(Qt::black);
    lblTitle->setWordWrap(true);
    lblTitle->setCaption(QStringLiteral("VeziZarovaz Slots\nfive reels, 25 lines"));

    cmdOK = new tk::CommandButton(client());
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometryTwips(4080, 360, 1260, 345);
    cmdOK->setCaption(QStringLiteral("OK"));
    cmdOK->setFocusPolicy(Qt::StrongFocus);

    Label2 = new tk::Label(client());
    Label2->setObjectName("Label2");
    Label2->setGeometryTwips(180, 960, 2595, 375);
    Label2->setFont(tk::designFont("Times New Roman", 12, true));
    Label2->setForeColor(tk::bgr(kBlue));
    Label2->setCaption(QStringLiteral("See More Games At  :-"));

    cmdbrinde = new tk::CommandButton(client());
    cmdbrinde->setObjectName("cmdbrinde");
    cmdbrinde->setGeometryTwips(2835, 945, 2715, 330);
    cmdbrinde->setFont(tk::designFont("Times New Roman", 12, true));
    cmdbrinde->setForeColor(tk::bgr(kRed));
    cmdbrinde->setCaption(QStringLiteral("VeziZarovaz Games"));

    cmdOK->onClick = [this] { cmdOK_Click(); };
    cmdbrinde->onClick = [this] { cmdbrinde_Click(); };
    onQueryUnload = [this](int16_t& cancel, int mode) { Form_QueryUnload(cancel, mode); };


    Form_Load();
}


void aboutvantros::Form_Load()
{
    setCaption(QStringLiteral("About ") + QCoreApplication::applicationName());
}

void aboutvantros::setHeightTwips(int twips)
{
    height_ = twips;
    const int client = std::max(0, twips - kFrameTwips);
    this->client()->setHeight(client);
    setFixedHeight(tk::px(client));
}

void aboutvantros::cmdOK_Click()
{
    // The close request that the unload raises enables the main window.
    unload();
}

void aboutvantros::Form_QueryUnload(int16_t& cancel, int unloadMode)
{
    Q_UNUSED(cancel);
    Q_UNUSED(unloadMode);
    if (closed_)
        return;
    closed_ = true;
    hide();
    main.setEnabled(true);
    forget();
}

void aboutvantros::cmdbrinde_Click()
{
    ExecuteLink(main.services(), QString::fromLatin1(kGamesPage));
}

void aboutvantros::centreform(tk::Form& frm)
{
    const Qt::WindowStates notNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(main.windowState() & notNormal))
        frm.moveTwips(0, 0);
}

void aboutvantros::keyPressEvent(QKeyEvent* e)
{
    // OK is the default and the cancel button: Enter and Escape press it.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        cmdOK_Click();
        return;
    default:
        tk::Form::keyPressEvent(e);
    }
}

} // namespace windows
