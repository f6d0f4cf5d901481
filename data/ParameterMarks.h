// Where a statement's parameter marks ("?") are: outside quoted texts, quoted names and comments.
#pragma once

#include <QList>
#include <QString>

namespace ParameterMarks {

// The positions of the marks in statement order.
QList<qsizetype> positions(const QString& statement);

// The statement with the mark of parameter i (from 0) replaced by texts[i] where that is not
// empty; the other marks stay.
QString replaced(const QString& statement, const QList<QString>& texts);

} // namespace ParameterMarks
