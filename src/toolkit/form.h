#pragma once
// A top-level window of the game: a fixed-size client surface that holds the
// controls, a caption, key preview, the window's own mouse move and the close
// request.
#include "toolkit/controls.h"

#include <QWidget>
#include <functional>

namespace tk {

class Form : public QWidget {
    Q_OBJECT
public:
    // clientWidth and clientHeight in twips.
    Form(int clientWidth, int clientHeight, QWidget* parent = nullptr);
    ~Form() override;

    Surface* client() const { return client_; }
    void setCaption(const QString& text) { setWindowTitle(text); }
    QString caption() const { return windowTitle(); }
    // Moves the window's frame to Left, Top (twips of the screen).
    void moveTwips(int left, int top);

    // While on, the key handler sees each typed key before the control that has
    // the focus, and the key code it leaves is handed on (0 drops the key).
    bool KeyPreview = false;
    std::function<void(int16_t& keyascii)> onKeyPress;
    // The window's own mouse move: only where no enabled control lies under the
    // pointer.
    std::function<void(int button, int shift, int x, int y)> onMouseMove;
    // The close request: setting cancel to non-zero keeps the window open.
    // unloadMode is 0 for the close box, 1 for a close from code.
    std::function<void(int16_t& cancel, int unloadMode)> onQueryUnload;

    // Unloads the window from code: raises the close request first.
    void unload();

    // Delivers one typed character as the window system would (used by the key
    // handling and by tests).
    void typeKey(int16_t keyascii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool previewKey(QWidget* receiver, QKeyEvent* e);
    Surface* client_;
    bool closingFromCode_ = false;
    bool delivering_ = false;
};

} // namespace tk
