// The person list window: the people behind one count of the board, in a grid.
#include "Unit2.h"

#include "RowSet.h"
#include "RowSetModel.h"
#include "StationFont.h"
#include "gradientpanel.h"
#include "styledbutton.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {
constexpr int ButtonBarHeight = 61;
}

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("人员列表"));
    setGeometry(515, 258, 595, 529);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(StationFont::font(StationFont::Face::Song, 16));
    DBGrid1->horizontalHeader()->setFont(StationFont::font(StationFont::Face::Song, 16));

    m_buttonBar = new GradientPanel(this);
    m_buttonBar->setColors(QColor(0xE5, 0xEA, 0xF7), QColor(0xB1, 0xC4, 0xE6));

    Button1 = new StyledButton(QStringLiteral("导出数据"), m_buttonBar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    Button1->setGeometry(416, 14, 121, 41);
    Button2 = new StyledButton(QStringLiteral("手动签到"), m_buttonBar);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    Button2->setGeometry(272, 12, 121, 41);
    Button2->hide();
    layoutChildren();
}

void TForm2::showList(RowSetModel* source, const QString& caption, bool manualSignIn)
{
    m_source = source;
    DBGrid1->setModel(source);
    setWindowTitle(caption);
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
    }
    Button2->setVisible(manualSignIn);
}

bool TForm2::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
        emit boardTimerStop();
        break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        emit boardTimerStart();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; it lives as long as the board.
    emit boardTimerStart();
    QWidget::closeEvent(event);
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TForm2::layoutChildren()
{
    DBGrid1->setGeometry(0, 0, width(), height() - ButtonBarHeight);
    m_buttonBar->setGeometry(0, height() - ButtonBarHeight, width(), ButtonBarHeight);
}
