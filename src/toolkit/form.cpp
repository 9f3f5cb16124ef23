/*
 * Keeps a fixed-size window, sized in twips, around a Surface client, and hands the client's mouse
 * moves on in twips. Close requests go through onQueryUnload. Key preview uses an application-wide
 * event filter, installed in the constructor, that catches key presses aimed at this window's
 * focused control. It lets onKeyPress change or drop each one, and resends a changed key while
 * delivering_ is set so the filter passes it by.
 */
#include "toolkit/form.h"
#include "toolkit/units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace tk {

Form::Form(int clientWidth, int clientHeight, QWidget* parent) : QWidget(parent)
{
    client_ = new Surface(this);
    client_->setGeometryTwips(0, 0, clientWidth, clientHeight);
    setFixedSize(px(clientWidth), px(clientHeight));
    setFocusPolicy(Qt::StrongFocus);
    // The client reports pixels, so the window's handler gets twips back, e.g. one pixel becomes
    // kTwipsPerPixel twips.
    client_->onMouseMove = [this](int b, int s, int x, int y) {
        if (onMouseMove)
            onMouseMove(b, s, twips(x), twips(y));
    };
    qApp->installEventFilter(this);
}

Form::~Form()
{
    // The application object may already be gone when the form is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

void Form::moveTwips(int left, int top)
{
    QWidget::move(px(left), px(top));
}

void Form::unload()
{
    // The flag holds only during the synchronous close call, so closeEvent reports unloadMode 1
    // only for closes started here.
    closingFromCode_ = true;
    close();
    closingFromCode_ = false;
}

void Form::closeEvent(QCloseEvent* e)
{
    int16_t cancel = 0;
    if (onQueryUnload)
        onQueryUnload(cancel, closingFromCode_ ? 1 : 0);
    if (cancel != 0)
        e->ignore();
    else
        e->accept();
}

bool Form::previewKey(QWidget* receiver, QKeyEvent* e)
{
    // Returns true when the key was dropped or replaced.
    const QString text = e->text();
    if (text.size() != 1 || !onKeyPress)
        return false;
    // Only single-character keys are previewed; keys without text, or with longer text, pass
    // untouched.
    int16_t key = static_cast<int16_t>(text.at(0).unicode());
    const int16_t before = key;
    onKeyPress(key);
    if (key == 0)
        return true;
    if (key != before && receiver != this) {
        QKeyEvent changed(e->type(), key == 32 ? Qt::Key_Space : e->key(), e->modifiers(), QString(QChar(key)));
        // Without this flag the resent key would enter eventFilter and be previewed a second time.
        delivering_ = true;
        QCoreApplication::sendEvent(receiver, &changed);
        delivering_ = false;
        return true;
    }
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || delivering_)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w == this || w->window() != this)
        return false;
    // Only the first delivery, to the control that has the window's focus.
    if (w != focusWidget())
        return false;
    if (!KeyPreview || !isEnabled())
        return false;
    return previewKey(w, static_cast<QKeyEvent*>(event));
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // The window itself has the focus: its key handler sees the key whether
    // preview is on or not.
    QWidget* focused = focusWidget();
    if (focused && focused != this) {
        e->ignore();   // passed up from a control: it was previewed already
        return;
    }
    const QString text = e->text();
    if (text.size() == 1 && onKeyPress) {
        int16_t key = static_cast<int16_t>(text.at(0).unicode());
        onKeyPress(key);
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::typeKey(int16_t keyascii)
{
    QWidget* target = focusWidget();
    if (!target)
        target = this;
    // Space gets its own key code for controls that act on the code rather than the text.
    QKeyEvent press(QEvent::KeyPress, keyascii == 32 ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                    QString(QChar(keyascii)));
    QCoreApplication::sendEvent(target, &press);
}

} // namespace tk
