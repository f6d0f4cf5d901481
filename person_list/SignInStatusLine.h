// The person list window's status line: how many people the list shows and, on the absent list,
// what became of the manual sign-ins asked for there.
#pragma once

#include "logic/signin/SignInBatch.h"

#include <QWidget>

class QLabel;

class SignInStatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit SignInStatusLine(QWidget* parent = nullptr);

    // "共 283 人"; a negative count shows nothing (no list yet).
    void setRowCount(int rows);
    static QString rowCountText(int rows);
    // The list's names are not read yet (the board's first tally of the meeting has not
    // answered): the line says so instead of a count.
    void setNotRead();
    static QString notReadText() { return QStringLiteral("名单尚未读出，请稍候"); }
    QString rowCountShown() const;

    // Whether the sign-ins are shown (the absent list); what they came to is kept either way.
    void setSignInShown(bool shown);
    bool signInShown() const { return m_signInShown; }

    // A sign-in of these people was asked for; their outcomes follow through told().
    void start(const QList<SignInBatch::Person>& people);
    void told(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);
    // A word on the sign-ins shown while no sign-in was asked for (empty: none), as the window
    // opens: that this login cannot see manual sign-ins, for one.
    void setNotice(const QString& text);
    QString notice() const { return m_notice; }
    // What the meeting's report is doing ("正在生成会议报告…", then where its files went), after
    // the sign-ins on every list; empty: nothing.
    void setReportText(const QString& text);
    QString reportText() const { return m_report; }
    // Another meeting: what is settled goes, what is still unsettled stays.
    void dropSettled();
    const SignInBatch& batch() const { return m_batch; }
    // The sign-in part as the line shows it: the notice while nothing was asked; empty when
    // hidden or when there is neither.
    QString signInText() const;
    // The whole line as the clerk reads it: the count, then the sign-ins.
    QString text() const;
    QLabel* signInLabel() const { return m_signIn; }

    // One line of type, more while a long outcome wraps (up to MaxLines, the rest in the tip).
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    static constexpr int MaxLines = 4;

    static QColor faultColor() { return QColor(0xA0, 0x10, 0x10); }
    static QColor pendingColor() { return QColor(0x80, 0x50, 0x00); }

signals:
    // The sign-in part changed to this text (also to empty).
    void signInTextChanged(const QString& text);
    // The line needs another height: the window lays itself out again.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showBatch();
    int countWidth() const;

    QLabel* m_count = nullptr;
    QLabel* m_signIn = nullptr;
    SignInBatch m_batch;
    QString m_notice;
    QString m_report;
    bool m_signInShown = false;
    QString m_shownText;
    int m_lastHeight = -1;
};
