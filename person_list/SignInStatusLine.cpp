// The person list window's status line: the row count and what became of the manual sign-ins.
#include "person_list/SignInStatusLine.h"

#include "widgets/StationFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int Margin = 4;
constexpr int Gap = 10;
} // namespace

SignInStatusLine::SignInStatusLine(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusLine"));
    setAccessibleName(QStringLiteral("状态"));
    const QFont type = StationFont::font(StationFont::Face::Song, 14);
    setFont(type);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LbRowCount"));
    m_count->setFont(type);
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_signIn = new QLabel(this);
    m_signIn->setObjectName(QStringLiteral("LbSignIn"));
    m_signIn->setFont(type);
    m_signIn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_signIn->setWordWrap(true);
    // The clerk may copy a message to pass it on.
    m_signIn->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QString SignInStatusLine::rowCountText(int rows)
{
    return QStringLiteral("共 %1 人").arg(rows);
}

void SignInStatusLine::setRowCount(int rows)
{
    m_count->setText(rows >= 0 ? rowCountText(rows) : QString());
    resizeEvent(nullptr);
}

void SignInStatusLine::setNotRead()
{
    m_count->setText(notReadText());
    resizeEvent(nullptr);
}

QString SignInStatusLine::rowCountShown() const
{
    return m_count->text();
}

void SignInStatusLine::setSignInShown(bool shown)
{
    m_signInShown = shown;
    showBatch();
}

void SignInStatusLine::start(const QList<SignInBatch::Person>& people)
{
    m_batch.start(people);
    showBatch();
}

void SignInStatusLine::told(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    m_batch.told(gh, name, outcome, text);
    showBatch();
}

void SignInStatusLine::dropSettled()
{
    m_batch.dropSettled();
    showBatch();
}

void SignInStatusLine::setNotice(const QString& text)
{
    m_notice = text;
    showBatch();
}

QString SignInStatusLine::signInText() const
{
    if (!m_signInShown)
        return QString();
    const QString batch = m_batch.text();
    return batch.isEmpty() ? m_notice : batch;
}

void SignInStatusLine::setReportText(const QString& text)
{
    m_report = text;
    showBatch();
}

QString SignInStatusLine::text() const
{
    const QString signIn = m_report.isEmpty() ? signInText()
        : signInText().isEmpty()              ? m_report
                                              : signInText() + QLatin1Char('\n') + m_report;
    return signIn.isEmpty() ? rowCountShown() : rowCountShown() + QStringLiteral("　") + signIn;
}

void SignInStatusLine::showBatch()
{
    const QString shown = signInText();
    m_signIn->setText(m_report.isEmpty() ? shown
            : shown.isEmpty()            ? m_report
                                         : shown + QLatin1Char('\n') + m_report);
    m_signIn->setToolTip(m_signInShown ? m_batch.details() : QString());
    QPalette palette = m_signIn->palette();
    // The notice is a warning, in the colour of what is not settled.
    const SignInBatch::Tone tone = m_batch.text().isEmpty() && !m_notice.isEmpty()
        ? SignInBatch::Tone::Pending
        : m_batch.tone();
    switch (tone) {
    case SignInBatch::Tone::Fault:
        palette.setColor(QPalette::WindowText, faultColor());
        break;
    case SignInBatch::Tone::Pending:
        palette.setColor(QPalette::WindowText, pendingColor());
        break;
    case SignInBatch::Tone::Plain:
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
        break;
    }
    m_signIn->setPalette(palette);
    resizeEvent(nullptr);
    if (shown != m_shownText) {
        m_shownText = shown;
        emit signInTextChanged(shown);
    }
    const int needed = heightForWidth(width());
    if (needed != m_lastHeight) {
        m_lastHeight = needed;
        emit heightChanged();
    }
}

int SignInStatusLine::countWidth() const
{
    // Room for the widest count the window may show, so the outcome does not shift as it grows.
    const QFontMetrics metrics(m_count->font());
    return metrics.boundingRect(QRect(0, 0, 100000, 1000), Qt::AlignLeft, rowCountText(99999))
               .width()
        + 4;
}

int SignInStatusLine::heightForWidth(int width) const
{
    const QFontMetrics metrics(m_signIn->font());
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    // One line as the type sets it (fallback faces may stand taller than their line spacing).
    const int oneLine = std::max(metrics.height(),
        metrics.boundingRect(QRect(0, 0, 100000, 1000), flags, rowCountText(99999)).height());
    int content = oneLine;
    const QString shown = m_signIn->text();
    if (!shown.isEmpty()) {
        const int room = std::max(1, width - 2 * Margin - countWidth() - Gap);
        const int needed = metrics.boundingRect(QRect(0, 0, room, 100000), flags, shown).height();
        content = std::clamp(needed, oneLine, oneLine + (MaxLines - 1) * metrics.lineSpacing());
    }
    return content + 2 * Margin;
}

void SignInStatusLine::resizeEvent(QResizeEvent*)
{
    const int countRoom = countWidth();
    m_count->setGeometry(Margin, Margin, countRoom, height() - 2 * Margin);
    const int left = Margin + countRoom + Gap;
    m_signIn->setGeometry(
        left, Margin, std::max(0, width() - left - Margin), height() - 2 * Margin);
}

void SignInStatusLine::paintEvent(QPaintEvent*)
{
    // A plain strip under the button bar with a rule along its top.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF4, 0xF6, 0xFB));
    painter.setPen(QColor(0x9A, 0xA8, 0xC8));
    painter.drawLine(0, 0, width() - 1, 0);
}
