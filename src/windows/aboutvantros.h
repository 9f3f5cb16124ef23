#pragma once
// The about window: the program's icon and title line, an OK button and the
// button that opens the maker's games page in the web browser.
#include "toolkit/controls.h"
#include "windows/sidewindow.h"

namespace cabinet { class dezeriv; }
namespace platform { struct Services; }

namespace windows {

// The maker's games page that the about window opens.
inline constexpr const char* kGamesPage = "https://example.com/games";

// Opens a web page in the user's browser; when that fails, says so in a
// message box titled "ExecuteLink". Leaves the default mouse pointer.
void ExecuteLink(const platform::Services& services, const QString& link);

class aboutvantros : public SideWindow {
    Q_OBJECT
public:
    explicit aboutvantros(cabinet::dezeriv& main);

    void Form_Load();
    void Form_QueryUnload(int16_t& cancel, int unloadMode);
    void cmdOK_Click();
    void cmdbrinde_Click();
    // Puts frm at the screen's top-left corner while the main window is in
    // its normal state.
    void centreform(tk::Form& frm);
    // The window's outer height in twips, title bar and border included.
    void setHeightTwips(int twips);
    int heightTwips() const { return height_; }

    tk::PictureBox* picIcon = nullptr;
    tk::Label* lblTitle = nullptr;
    tk::CommandButton* cmdOK = nullptr;
    tk::Label* Label2 = nullptr;
    tk::CommandButton* cmdbrinde = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool closed_ = false;
    int height_ = 0;
};

} // namespace windows
