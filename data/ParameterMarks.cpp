// Where a statement's parameter marks ("?") are: outside quoted texts, quoted names and comments.
#include "data/ParameterMarks.h"

#include <algorithm>

namespace ParameterMarks {

QList<qsizetype> positions(const QString& statement)
{
    QList<qsizetype> marks;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            // A doubled quote inside stands for one; the text ends at the next single one.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i) {
                if (statement.at(i) != close)
                    continue;
                if (i + 1 < n && statement.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && statement.at(i + 1) == QLatin1Char('-')) {
            while (i < n && statement.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('?')) {
            marks << i;
        }
    }
    return marks;
}

QString replaced(const QString& statement, const QList<QString>& texts)
{
    const QList<qsizetype> marks = positions(statement);
    QString out = statement;
    // From the last mark back, so the earlier positions stay where they are.
    for (qsizetype k = std::min(marks.size(), texts.size()) - 1; k >= 0; --k) {
        if (!texts.at(k).isEmpty())
            out.replace(marks.at(k), 1, texts.at(k));
    }
    return out;
}

} // namespace ParameterMarks
