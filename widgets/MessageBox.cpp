// MessageBox: a preset answer short-cuts the dialog; otherwise a QMessageBox runs modally.
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <optional>

namespace {

// Boxes belong on the GUI thread, but a request from any other thread is still recorded whole,
// so the state is read and written under its mutex.
struct MessageBoxState
{
    QMutex mutex;
    std::optional<QMessageBox::StandardButton> nextAnswer;
    bool unattended = false;
    QList<MessageBox::Shown> history;
    MessageBox::Observer observer;
    // The notices still open, by id: their texts and their boxes (none while unattended).
    int lastNotice = 0;
    QMap<int, QString> noticeTexts;
    QMap<int, QPointer<QMessageBox>> noticeBoxes;
};

MessageBoxState& state()
{
    static MessageBoxState instance;
    return instance;
}

// Chinese captions for the standard buttons, so boxes read right without a Qt translation.
QString buttonCaption(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("确定");
    case QMessageBox::Cancel:
        return QStringLiteral("取消");
    case QMessageBox::Yes:
        return QStringLiteral("是");
    case QMessageBox::No:
        return QStringLiteral("否");
    case QMessageBox::Close:
        return QStringLiteral("关闭");
    case QMessageBox::Save:
        return QStringLiteral("保存");
    case QMessageBox::Discard:
        return QStringLiteral("不保存");
    case QMessageBox::Retry:
        return QStringLiteral("重试");
    case QMessageBox::Ignore:
        return QStringLiteral("忽略");
    case QMessageBox::Abort:
        return QStringLiteral("中止");
    default:
        return QString();
    }
}

} // namespace

QMessageBox::StandardButton MessageBox::information(
    QWidget* parent, const QString& title, const QString& text)
{
    return show(QMessageBox::Information, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton MessageBox::information(QWidget* parent, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const Captions& captions)
{
    return show(QMessageBox::Information, parent, title, text, buttons, defaultButton, captions);
}

QMessageBox::StandardButton MessageBox::critical(
    QWidget* parent, const QString& title, const QString& text)
{
    return show(QMessageBox::Critical, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton MessageBox::question(QWidget* parent, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const Captions& captions)
{
    return show(QMessageBox::Question, parent, title, text, buttons, defaultButton, captions);
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    const QMutexLocker lock(&state().mutex);
    state().nextAnswer = answer;
}

void MessageBox::setUnattended(bool unattended)
{
    const QMutexLocker lock(&state().mutex);
    state().unattended = unattended;
}

bool MessageBox::hasNextAnswer()
{
    const QMutexLocker lock(&state().mutex);
    return state().nextAnswer.has_value();
}

QList<MessageBox::Shown> MessageBox::history()
{
    const QMutexLocker lock(&state().mutex);
    return state().history;
}

QStringList MessageBox::historyTexts(QMessageBox::Icon icon)
{
    QStringList texts;
    for (const Shown& shown : history()) {
        if (shown.icon == icon)
            texts << shown.text;
    }
    return texts;
}

void MessageBox::clearHistory()
{
    const QMutexLocker lock(&state().mutex);
    state().history.clear();
}

void MessageBox::setObserver(Observer observer)
{
    const QMutexLocker lock(&state().mutex);
    state().observer = std::move(observer);
}

int MessageBox::notice(QWidget* parent, const QString& title, const QString& text)
{
    const Shown shown { QMessageBox::Critical, title, text, QMessageBox::Ok,
        { buttonCaption(QMessageBox::Ok) }, QThread::currentThread() };
    MessageBoxState& s = state();
    bool preset = false;
    bool unattended = false;
    int id = 0;
    Observer observer;
    {
        const QMutexLocker lock(&s.mutex);
        s.history.append(shown);
        preset = s.nextAnswer.has_value();
        s.nextAnswer.reset();
        unattended = s.unattended;
        observer = s.observer;
        id = ++s.lastNotice;
        if (!preset)
            s.noticeTexts.insert(id, text);
    }
    if (observer)
        observer(shown);
    if (preset || unattended)
        return id;

    auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Ok)->setText(buttonCaption(QMessageBox::Ok));
    // Closed by the operator or by closeNotice(): no longer open either way.
    QObject::connect(box, &QDialog::finished, [id] {
        const QMutexLocker lock(&state().mutex);
        state().noticeTexts.remove(id);
        state().noticeBoxes.remove(id);
    });
    {
        const QMutexLocker lock(&s.mutex);
        s.noticeBoxes.insert(id, box);
    }
    box->open();
    return id;
}

void MessageBox::closeNotice(int id)
{
    QPointer<QMessageBox> box;
    {
        const QMutexLocker lock(&state().mutex);
        state().noticeTexts.remove(id);
        box = state().noticeBoxes.take(id);
    }
    // Outside the lock: closing runs the box's finished handler, which takes it.
    if (box)
        box->done(QMessageBox::Ok);
}

QStringList MessageBox::openNotices()
{
    const QMutexLocker lock(&state().mutex);
    return state().noticeTexts.values();
}

QMessageBox::StandardButton MessageBox::show(QMessageBox::Icon icon, QWidget* parent,
    const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const Captions& captions)
{
    auto captionOf = [&captions](QMessageBox::StandardButton button) {
        return captions.value(button, buttonCaption(button));
    };
    QStringList shownCaptions;
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons & b)
            shownCaptions.append(captionOf(QMessageBox::StandardButton(b)));
    }
    const Shown shown { icon, title, text, buttons, shownCaptions, QThread::currentThread() };
    MessageBoxState& s = state();
    std::optional<QMessageBox::StandardButton> preset;
    bool unattended = false;
    Observer observer;
    {
        const QMutexLocker lock(&s.mutex);
        s.history.append(shown);
        preset = s.nextAnswer;
        s.nextAnswer.reset();
        unattended = s.unattended;
        observer = s.observer;
    }
    // Outside the lock: the observer may read the history.
    if (observer)
        observer(shown);

    if (preset)
        return *preset;

    if (unattended) {
        // Nobody is there to answer: take the default button, else the first one offered.
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
            if (buttons & b)
                return QMessageBox::StandardButton(b);
        }
        return QMessageBox::NoButton;
    }

    QMessageBox box(icon, title, text, buttons, parent);
    for (QAbstractButton* button : box.buttons()) {
        const QString caption = captionOf(box.standardButton(button));
        if (!caption.isEmpty())
            button->setText(caption);
    }
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() returns -1 when the box is closed in a way no button stands for.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}
