// A TCP proxy on the loopback interface that can stop forwarding (a server gone silent, whose
// kernel still acknowledges every packet, or one that answers late) and keeps what it passed on.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

class QThread;
class ProxyCore;

class LoopbackProxy
{
public:
    enum class Mode {
        Forward, // passes everything on at once
        Silent, // accepts and keeps every connection, passes nothing on either way
        Delay, // passes the server's answers on after the delay given
    };

    // Forwards 127.0.0.1:port() to 127.0.0.1:targetPort; runs on a thread of its own, so it
    // keeps serving while the test's thread waits.
    explicit LoopbackProxy(quint16 targetPort);
    ~LoopbackProxy();

    bool start();
    quint16 port() const;

    // Thread-safe. Going back to Forward passes on what was held back.
    void setMode(Mode mode, int delayMs = 0);
    // Closes every connection, so a client blocked on one gets an error.
    void dropAll();
    // Thread-safe. The next connection whose client sends this text (as UTF-8, PostgreSQL's
    // wire, or as UTF-16, the TDS server's) passes it and everything after it on to the server,
    // but from then on loses every answer of the server: the statement runs to its end there
    // while its reply never reaches the client. With answerText, the answers are lost from the
    // first one holding it (the server's word that the statement is done, such as PostgreSQL's
    // "INSERT 0 1"), so a driver that has the statement prepared first still gets that answer
    // and sends the execution. Once; later connections forward as before.
    void loseAnswersAfter(const QString& statementText, const QByteArray& answerText = {});
    // Thread-safe: how many answer bytes were lost that way.
    qint64 lostAnswerBytes() const;

    // Thread-safe: every byte passed on so far from the clients to the server, and back, over
    // all connections in the order they were passed on.
    QByteArray clientBytes() const;
    QByteArray serverBytes() const;

private:
    std::unique_ptr<QThread> m_thread;
    ProxyCore* m_core = nullptr;
};
