// The error that event handlers raise; it carries a Chinese text for the general error report.
#pragma once

#include <QString>
#include <stdexcept>

class StationError : public std::runtime_error
{
public:
    explicit StationError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};
