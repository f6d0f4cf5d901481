// The general error report: the message box for an error that escapes an event handler.
#include "widgets/ErrorReport.h"

#include "data/SecretText.h"
#include "data/StationError.h"
#include "data/StationLog.h"
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {

// The error of a handler, reported where it escaped: shown on the GUI thread, logged elsewhere.
void report(QWidget* parent, const QString& text)
{
    if (ErrorReport::onGuiThread()) {
        ErrorReport::show(parent, text);
        return;
    }
    // The only event loops besides the GUI's are the database workers'.
    qCWarning(lcStationDatabase, "error escaped an event handler on thread %s: %s",
        qUtf8Printable(QThread::currentThread()->objectName()),
        qUtf8Printable(SecretText::mask(text)));
}

} // namespace

QString ErrorReport::caption()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ErrorReport::messageText(const QString& text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void ErrorReport::show(QWidget* parent, const QString& text)
{
    // Whatever raised the text, no password reaches the screen.
    MessageBox::critical(parent, caption(), messageText(SecretText::mask(text)));
}

int ErrorReport::showUntilCleared(QWidget* parent, const QString& text)
{
    return MessageBox::notice(parent, caption(), messageText(SecretText::mask(text)));
}

void ErrorReport::clear(int report)
{
    MessageBox::closeNotice(report);
}

bool ErrorReport::onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void ErrorReport::guard(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const StationError& e) {
        report(parent, e.message());
    } catch (const std::exception& e) {
        report(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(parent, QStringLiteral("发生未知错误"));
    }
}
