// The figures of each department in a small window of the person list: 部门, 实到, 应到, 到会率.
#include "person_list/DepartmentDialog.h"

#include "widgets/StationFont.h"
#include "widgets/StyledButton.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

DepartmentDialog::DepartmentDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DepartmentDialog"));
    setWindowTitle(QStringLiteral("会议签到数据-各部门到会"));
    const QFont font = StationFont::font(StationFont::Face::Song, 16);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("departmentTable"));
    m_table->setFont(font);
    m_table->horizontalHeader()->setFont(font);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("部门"), QStringLiteral("实到"),
        QStringLiteral("应到"), QStringLiteral("到会率") });
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    for (int c = Arrived; c < ColumnCount; ++c)
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_table->setAccessibleName(QStringLiteral("各部门到会"));

    m_close = new StyledButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    m_close->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    m_close->setFixedSize(121, 41);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(460, 420);
}

void DepartmentDialog::setDepartments(const QList<DepartmentTally::Department>& departments)
{
    if (departments == m_departments && m_table->rowCount() == departments.size())
        return;
    m_departments = departments;
    m_table->setRowCount(int(departments.size()));
    for (int r = 0; r < int(departments.size()); ++r) {
        const DepartmentTally::Department& d = departments.at(r);
        const QString texts[ColumnCount]
            = { DepartmentTally::shownName(d.name), QString::number(d.arrived),
                  QString::number(d.expected), DepartmentTally::shareText(d.arrived, d.expected) };
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignVCenter | (c == Name ? Qt::AlignLeft : Qt::AlignRight));
            m_table->setItem(r, c, item);
        }
    }
}

QStringList DepartmentDialog::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < ColumnCount; ++c) {
        const QTableWidgetItem* item = m_table->item(row, c);
        texts << (item ? item->text() : QString());
    }
    return texts;
}
