// A TCP proxy on the loopback interface that can stop forwarding (a server gone silent, whose
// kernel still acknowledges every packet, or one that answers late) and keeps what it passed on.
#include "tests/support/LoopbackProxy.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>

class ProxyCore : public QObject
{
public:
    explicit ProxyCore(quint16 target)
        : m_target(target)
    {
    }

    bool listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &ProxyCore::accept);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = m_server->serverPort();
        return true;
    }

    std::atomic<int> mode { int(LoopbackProxy::Mode::Forward) };
    std::atomic<int> delayMs { 0 };
    std::atomic<qint64> lost { 0 };
    std::atomic<quint16> m_port { 0 };

    QByteArray recorded(bool answers) const
    {
        const QMutexLocker lock(&m_recordMutex);
        return answers ? m_fromServer : m_fromClients;
    }

    // Passes on whatever waits in the sockets (after the mode went back to forwarding).
    void flushAll()
    {
        for (const Pair& p : m_pairs) {
            if (p.client && p.server) {
                pass(p.client, p.server, false);
                pass(p.server, p.client, true);
            }
        }
    }

    // From the next connection that sends one of these byte strings on, its answers are lost
    // (from the first that holds answerMark, when given).
    void loseAnswersAfter(const QList<QByteArray>& markers, const QByteArray& answerMark)
    {
        m_markers = markers;
        m_answerMark = answerMark;
        m_armed = !markers.isEmpty();
    }

    void dropAll()
    {
        for (const Pair& p : m_pairs) {
            if (p.client)
                p.client->abort();
            if (p.server)
                p.server->abort();
        }
        m_pairs.clear();
        m_watches.clear();
    }

private:
    struct Pair
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
    };
    // What the client sent on a connection while a marker is armed (a marker may come in two
    // reads), and whether the connection's answers are lost.
    struct Watch
    {
        QByteArray sent;
        bool watched = false; // the client sent the marker
        bool deaf = false;
    };

    void accept()
    {
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            auto* server = new QTcpSocket(this);
            client->setParent(this);
            m_pairs.append(Pair { client, server });
            connect(client, &QTcpSocket::readyRead, this,
                [this, client, server] { pass(client, server, false); });
            connect(server, &QTcpSocket::readyRead, this,
                [this, client, server] { pass(server, client, true); });
            connect(server, &QTcpSocket::connected, this,
                [this, client, server] { pass(client, server, false); });
            auto close = [client, server] {
                client->disconnectFromHost();
                server->disconnectFromHost();
            };
            connect(client, &QTcpSocket::disconnected, this, close);
            connect(server, &QTcpSocket::disconnected, this, close);
            server->connectToHost(QHostAddress::LocalHost, m_target);
        }
    }

    // In silent mode nothing is read: the bytes wait in the kernel, which has acknowledged
    // them, exactly as behind a peer that stopped answering. The delay holds the server's
    // answers back, so each round trip takes that much longer.
    void pass(QTcpSocket* from, QTcpSocket* to, bool answer)
    {
        const auto m = LoopbackProxy::Mode(mode.load());
        if (m == LoopbackProxy::Mode::Silent || to->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray bytes = from->readAll();
        if (bytes.isEmpty())
            return;
        Watch& watch = m_watches[answer ? to : from];
        if (!answer && m_armed) {
            watch.sent += bytes;
            for (const QByteArray& marker : std::as_const(m_markers)) {
                if (watch.sent.contains(marker)) {
                    watch.watched = true;
                    m_armed = false;
                }
            }
        }
        if (answer && watch.watched && (m_answerMark.isEmpty() || bytes.contains(m_answerMark)))
            watch.deaf = true;
        if (answer && watch.deaf) {
            // The server answered; the answer goes nowhere.
            lost += bytes.size();
            return;
        }
        {
            const QMutexLocker lock(&m_recordMutex);
            (answer ? m_fromServer : m_fromClients) += bytes;
        }
        if (m == LoopbackProxy::Mode::Delay && answer) {
            QPointer<QTcpSocket> target(to);
            QTimer::singleShot(delayMs.load(), this, [target, bytes] {
                if (target)
                    target->write(bytes);
            });
        } else {
            to->write(bytes);
        }
    }

    quint16 m_target;
    QTcpServer* m_server = nullptr;
    QList<Pair> m_pairs;
    // By the client's socket.
    QMap<const QTcpSocket*, Watch> m_watches;
    QList<QByteArray> m_markers;
    QByteArray m_answerMark;
    bool m_armed = false;
    mutable QMutex m_recordMutex;
    QByteArray m_fromClients;
    QByteArray m_fromServer;
};

LoopbackProxy::LoopbackProxy(quint16 targetPort)
    : m_thread(std::make_unique<QThread>())
    , m_core(new ProxyCore(targetPort))
{
    m_core->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_core, &QObject::deleteLater);
    m_thread->start();
}

LoopbackProxy::~LoopbackProxy()
{
    dropAll();
    m_thread->quit();
    m_thread->wait();
}

bool LoopbackProxy::start()
{
    bool ok = false;
    QMetaObject::invokeMethod(
        m_core, [this, &ok] { ok = m_core->listen(); }, Qt::BlockingQueuedConnection);
    return ok;
}

quint16 LoopbackProxy::port() const
{
    return m_core->m_port.load();
}

void LoopbackProxy::setMode(Mode mode, int delayMs)
{
    m_core->delayMs.store(delayMs);
    m_core->mode.store(int(mode));
    if (mode != Mode::Silent)
        QMetaObject::invokeMethod(
            m_core, [core = m_core] { core->flushAll(); }, Qt::QueuedConnection);
}

void LoopbackProxy::dropAll()
{
    QMetaObject::invokeMethod(
        m_core, [core = m_core] { core->dropAll(); }, Qt::BlockingQueuedConnection);
}

void LoopbackProxy::loseAnswersAfter(const QString& statementText, const QByteArray& answerText)
{
    const QByteArray utf16(reinterpret_cast<const char*>(statementText.utf16()),
        statementText.size() * qsizetype(sizeof(char16_t)));
    const QList<QByteArray> markers { statementText.toUtf8(), utf16 };
    QMetaObject::invokeMethod(
        m_core,
        [core = m_core, markers, answerText] { core->loseAnswersAfter(markers, answerText); },
        Qt::BlockingQueuedConnection);
}

qint64 LoopbackProxy::lostAnswerBytes() const
{
    return m_core->lost.load();
}

QByteArray LoopbackProxy::clientBytes() const
{
    return m_core->recorded(false);
}

QByteArray LoopbackProxy::serverBytes() const
{
    return m_core->recorded(true);
}
