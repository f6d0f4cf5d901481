// A write-only test device that accepts a fixed number of bytes and then fails like a full disk.
#pragma once

#include <QIODevice>

class FailingDevice : public QIODevice
{
    Q_OBJECT

public:
    // The device's error text once it refuses a write.
    static const QString FailureText;

    explicit FailingDevice(qint64 acceptedBytes, QObject* parent = nullptr);

    qint64 bytesAccepted() const { return m_written; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 m_acceptedBytes;
    qint64 m_written = 0;
};
