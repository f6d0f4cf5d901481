// Records the thread of every message box requested while it lives, from whichever thread asks:
// a test holds one and checks at its end that no box was ever asked for off the GUI thread.
#pragma once

#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>
#include <QThread>

// Only one watch at a time: it is MessageBox's one observer. Unlike MessageBox::history() it is
// not cleared between test functions, so a watch held by the test object sees the whole run.
class BoxThreadWatch
{
public:
    BoxThreadWatch()
    {
        MessageBox::setObserver([this](const MessageBox::Shown& shown) { record(shown); });
    }
    ~BoxThreadWatch() { MessageBox::setObserver({}); }
    BoxThreadWatch(const BoxThreadWatch&) = delete;
    BoxThreadWatch& operator=(const BoxThreadWatch&) = delete;

    // How many boxes were requested, on any thread.
    int count() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_count;
    }
    // How many of them on the GUI thread.
    int onGuiThread() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_count - int(m_offGuiThread.size());
    }
    // The boxes requested off the GUI thread: "text (thread name)", oldest first.
    QStringList offGuiThread() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_offGuiThread;
    }

private:
    void record(const MessageBox::Shown& shown)
    {
        const QCoreApplication* app = QCoreApplication::instance();
        const bool gui = app && shown.thread == app->thread();
        const QMutexLocker lock(&m_mutex);
        ++m_count;
        if (!gui) {
            const QString thread = shown.thread ? shown.thread->objectName() : QString();
            m_offGuiThread << QStringLiteral("%1 (%2)").arg(shown.text, thread);
        }
    }

    mutable QMutex m_mutex;
    int m_count = 0;
    QStringList m_offGuiThread;
};

// Fails the test function when any box was requested off the GUI thread, naming each.
#define STATION_VERIFY_NO_BOX_OFF_GUI_THREAD(watch)                                                \
    QVERIFY2((watch).offGuiThread().isEmpty(),                                                     \
        qPrintable(QStringLiteral("message boxes requested off the GUI thread: ")                  \
            + (watch).offGuiThread().join(QStringLiteral("; "))))
