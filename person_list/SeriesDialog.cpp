// The list window's "出勤统计" dialog: the series' meetings by name or by a range of days.
#include "person_list/SeriesDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SeriesDialog::SeriesDialog(const QList<SeriesMeeting>& meetings, QWidget* parent)
    : QDialog(parent)
    , m_meetings(meetings)
{
    setObjectName(QStringLiteral("SeriesDialog"));
    setWindowTitle(QStringLiteral("出勤统计"));
    auto* choice = new QGridLayout;
    bySameName = new QRadioButton(QStringLiteral("同名会议"), this);
    byDates = new QRadioButton(QStringLiteral("日期范围"), this);
    nameOf = new QComboBox(this);
    // The latest meeting first, as the board's selector lists them.
    for (int i = int(m_meetings.size()) - 1; i >= 0; --i)
        nameOf->addItem(m_meetings.at(i).item, i);
    from = new QDateEdit(this);
    to = new QDateEdit(this);
    for (QDateEdit* edit : { from, to }) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // By days: the month up to today (or up to the last meeting when all lie before it).
    QDate last = QDate::currentDate();
    if (!m_meetings.isEmpty() && m_meetings.last().date < last)
        last = m_meetings.last().date;
    from->setDate(last.addDays(-30));
    to->setDate(last);
    auto* dates = new QHBoxLayout;
    dates->addWidget(from);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(to);
    choice->addWidget(bySameName, 0, 0);
    choice->addWidget(nameOf, 0, 1);
    choice->addWidget(byDates, 1, 0);
    choice->addLayout(dates, 1, 1);

    list = new QListWidget(this);
    list->setMinimumSize(420, 240);
    hint = new QLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    countButton = buttons->addButton(QStringLiteral("统计"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SeriesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SeriesDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(list);
    layout->addWidget(hint);
    layout->addWidget(buttons);

    // The name first offered: the latest meeting that has begun by today's date.
    for (int i = 0; i < nameOf->count(); ++i) {
        if (m_meetings.at(nameOf->itemData(i).toInt()).date <= QDate::currentDate()) {
            nameOf->setCurrentIndex(i);
            break;
        }
    }
    bySameName->setChecked(true);
    connect(bySameName, &QRadioButton::toggled, this, &SeriesDialog::find);
    connect(nameOf, &QComboBox::currentIndexChanged, this, [this] {
        bySameName->setChecked(true);
        find();
    });
    connect(from, &QDateEdit::dateChanged, this, [this] {
        byDates->setChecked(true);
        find();
    });
    connect(to, &QDateEdit::dateChanged, this, [this] {
        byDates->setChecked(true);
        find();
    });
    connect(list, &QListWidget::itemChanged, this, &SeriesDialog::showTicked);
    find();
}

void SeriesDialog::find()
{
    if (bySameName->isChecked()) {
        const int index = nameOf->currentData().toInt();
        m_found = index >= 0 && index < m_meetings.size()
            ? SeriesMeetings::sameName(m_meetings, m_meetings.at(index).name)
            : QList<SeriesMeeting>();
    } else {
        m_found = SeriesMeetings::between(m_meetings, from->date(), to->date());
    }
    const QSignalBlocker quiet(list);
    list->clear();
    for (const SeriesMeeting& m : std::as_const(m_found)) {
        auto* item = new QListWidgetItem(m.heading(), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(m.item);
    }
    showTicked();
}

QList<SeriesMeeting> SeriesDialog::picked() const
{
    QList<SeriesMeeting> ticked;
    for (int i = 0; i < list->count() && i < m_found.size(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << m_found.at(i);
    }
    return ticked;
}

void SeriesDialog::showTicked()
{
    const int ticked = int(picked().size());
    hint->setText(m_found.isEmpty()
            ? QStringLiteral("没有找到会议")
            : QStringLiteral("已选 %1/%2 个会议").arg(ticked).arg(m_found.size()));
}

void SeriesDialog::accept()
{
    // Nothing to count: the dialog stays and says so.
    if (picked().isEmpty()) {
        hint->setText(SeriesMeetings::nonePickedText());
        return;
    }
    QDialog::accept();
}
