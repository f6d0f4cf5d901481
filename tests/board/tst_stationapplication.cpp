// Tests of the application object: which of Qt's Chinese catalogues it loads, and from where;
// an error escaping an event handler, shown on the GUI thread and only logged on any other.
#include "board/StationApplication.h"
#include "data/StationError.h"
#include "tests/support/BoxThreadWatch.h"
#include "widgets/ErrorReport.h"
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <stdexcept>

namespace {

const QString Base = QStringLiteral("qtbase_zh_CN.qm");

// Qt's Chinese qtbase catalogue: from Qt's translations folder, or from the one beside the
// program where Qt's own folder is not on this machine (a deployed Windows build).
QString qtbaseCatalogue()
{
    for (const QString& folder : { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
             QCoreApplication::applicationDirPath() + QStringLiteral("/translations") }) {
        const QString path = QDir(folder).filePath(Base);
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

// A catalogue that holds nothing itself and names others to load with it, as Qt's qt_<lang>.qm
// does: the .qm magic, the language and the dependencies (UTF-16BE, each after its length).
QByteArray metaCatalogue(const QStringList& dependencies)
{
    QByteArray names;
    for (const QString& name : dependencies) {
        const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
        QByteArray big;
        for (int i = 0; i < utf16.size(); i += 2)
            big.append(utf16.at(i + 1)).append(utf16.at(i));
        const quint32 n = quint32(big.size());
        names.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        names.append(big);
    }
    QByteArray bytes = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
    bytes.append(char(0xA7)).append(QByteArray::fromHex("00000005")).append("zh_CN");
    const quint32 n = quint32(names.size());
    bytes.append(char(0x96));
    bytes.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return bytes + names;
}

// An object whose handling of its one event raises the error it was made for.
class Thrower : public QObject
{
public:
    static inline const QEvent::Type Raise = QEvent::Type(QEvent::User + 17);

    explicit Thrower(const QString& kind)
        : m_kind(kind)
    {
    }

    bool event(QEvent* e) override
    {
        if (e->type() != Raise)
            return QObject::event(e);
        if (m_kind == QLatin1String("station"))
            throw StationError(QStringLiteral("读取会议列表时出错"));
        if (m_kind == QLatin1String("std"))
            throw std::runtime_error("worker ran out of rows");
        throw 17;
    }

private:
    QString m_kind;
};

// The log lines written while it lives, with the thread that wrote each.
class LogCapture
{
public:
    struct Line
    {
        QString category;
        QString text;
        QThread* thread;
    };

    LogCapture()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    QList<Line> lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* self = instance();
        const QMutexLocker lock(&self->m_mutex);
        self->m_lines.append(
            { QString::fromUtf8(context.category), text, QThread::currentThread() });
    }

    mutable QMutex m_mutex;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestStationApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MessageBox::setUnattended(true);
        m_base = qtbaseCatalogue();
        QVERIFY2(!m_base.isEmpty(), "Qt's qtbase_zh_CN.qm is missing (qt6-translations-l10n)");
    }
    void init() { MessageBox::clearHistory(); }
    // Whatever the test functions did, no box was ever asked for off the GUI thread.
    void cleanupTestCase() { STATION_VERIFY_NO_BOX_OFF_GUI_THREAD(m_boxes); }

    void escapedErrorReported_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // as the box shows it, or as the log has it
        QTest::newRow("GUI thread, station error")
            << false << "station" << QStringLiteral("读取会议列表时出错");
        QTest::newRow("GUI thread, standard exception")
            << false << "std" << QStringLiteral("worker ran out of rows");
        QTest::newRow("GUI thread, anything else")
            << false << "other" << QStringLiteral("发生未知错误");
        QTest::newRow("worker thread, station error")
            << true << "station" << QStringLiteral("读取会议列表时出错");
        QTest::newRow("worker thread, standard exception")
            << true << "std" << QStringLiteral("worker ran out of rows");
        QTest::newRow("worker thread, anything else")
            << true << "other" << QStringLiteral("发生未知错误");
    }
    // An error escaping an event handler reaches the application's net: on the GUI thread a
    // box with its text; on a thread with an event loop of its own (the database worker) a log
    // line with its text, no box, and the thread handles its next event.
    void escapedErrorReported()
    {
        QFETCH(bool, onWorker);
        QFETCH(QString, kind);
        QFETCH(QString, text);

        Thrower thrower(kind);
        QThread worker;
        worker.setObjectName(QStringLiteral("BoardWorker"));
        const int boxesBefore = m_boxes.count();
        QList<LogCapture::Line> lines;
        {
            const LogCapture log;
            if (onWorker) {
                thrower.moveToThread(&worker);
                worker.start();
                QCoreApplication::postEvent(&thrower, new QEvent(Thrower::Raise));
                // Events are handled in the order posted: this one runs after the error.
                QSemaphore handledNext;
                QMetaObject::invokeMethod(
                    &thrower, [&handledNext] { handledNext.release(); }, Qt::QueuedConnection);
                const bool wentOn = handledNext.tryAcquire(1, 30000);
                worker.quit();
                QVERIFY(worker.wait(30000));
                QVERIFY2(wentOn, "the worker thread stopped handling its events");
            } else {
                QEvent raise(Thrower::Raise);
                QCoreApplication::sendEvent(&thrower, &raise);
            }
            lines = log.lines();
        }

        QStringList logged;
        for (const LogCapture::Line& line : lines) {
            if (line.category == QLatin1String("station.database")) {
                logged << line.text;
                QCOMPARE(line.thread, &worker);
            }
        }
        if (onWorker) {
            QCOMPARE(m_boxes.count(), boxesBefore);
            QVERIFY(MessageBox::history().isEmpty());
            QCOMPARE(logged.size(), 1);
            QVERIFY2(logged.at(0).contains(text), qPrintable(logged.at(0)));
            QVERIFY2(
                logged.at(0).contains(QStringLiteral("BoardWorker")), qPrintable(logged.at(0)));
        } else {
            QVERIFY2(logged.isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
            QCOMPARE(m_boxes.count(), boxesBefore + 1);
            QCOMPARE(MessageBox::historyTexts(QMessageBox::Critical),
                QStringList { ErrorReport::messageText(text) });
        }
        STATION_VERIFY_NO_BOX_OFF_GUI_THREAD(m_boxes);
    }

    void qtCatalogueFirst_data()
    {
        // Files of the two folders searched, in order ("qt" is a full catalogue such as
        // windeployqt writes; "qt-meta" one that needs a catalogue nobody has), and which
        // file the translator ends up with.
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("loaded"); // "1/qt_zh_CN.qm", or empty for none
        QTest::newRow("qt beside qtbase")
            << QStringList { "qt", "qtbase" } << QStringList() << "1/qt_zh_CN.qm";
        QTest::newRow("qtbase only")
            << QStringList { "qtbase" } << QStringList() << "1/qtbase_zh_CN.qm";
        QTest::newRow("qt needs a catalogue that is not there")
            << QStringList { "qt-meta", "qtbase" } << QStringList() << "1/qtbase_zh_CN.qm";
        QTest::newRow("qt in the second folder wins over qtbase in the first")
            << QStringList { "qtbase" } << QStringList { "qt" } << "2/qt_zh_CN.qm";
        QTest::newRow("qtbase in the second folder")
            << QStringList() << QStringList { "qtbase" } << "2/qtbase_zh_CN.qm";
        QTest::newRow("none") << QStringList() << QStringList() << QString();
    }
    void qtCatalogueFirst()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, loaded);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList folders { dir.filePath(QStringLiteral("1")),
            dir.filePath(QStringLiteral("2")) };
        const QList<QStringList> files { first, second };
        for (int i = 0; i < folders.size(); ++i) {
            QVERIFY(QDir().mkpath(folders.at(i)));
            const QDir folder(folders.at(i));
            for (const QString& kind : files.at(i)) {
                if (kind == QLatin1String("qt-meta")) {
                    QFile meta(folder.filePath(QStringLiteral("qt_zh_CN.qm")));
                    QVERIFY(meta.open(QIODevice::WriteOnly));
                    meta.write(metaCatalogue(
                        { QStringLiteral("qtbase_zh_CN"), QStringLiteral("qtnothing_zh_CN") }));
                } else {
                    const QString name
                        = kind == QLatin1String("qt") ? QStringLiteral("qt_zh_CN.qm") : Base;
                    QVERIFY(QFile::copy(m_base, folder.filePath(name)));
                }
            }
        }

        QTranslator translator;
        const bool ok = StationApplication::loadQtTranslation(
            &translator, QLocale(QLocale::Chinese, QLocale::China), folders);
        QCOMPARE(ok, !loaded.isEmpty());
        if (loaded.isEmpty())
            return;
        QCOMPARE(QDir(dir.path()).relativeFilePath(translator.filePath()), loaded);
        // Qt's own buttons speak Chinese with it.
        QCOMPARE(translator.translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void otherLanguagesLoadNothing()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(m_base, dir.filePath(Base)));
        QTranslator translator;
        QVERIFY(!StationApplication::loadQtTranslation(
            &translator, QLocale(QLocale::German, QLocale::Germany), { dir.path() }));
    }

private:
    QString m_base;
    BoxThreadWatch m_boxes;
};

// The station's own application object, so every event passes its notify().
int main(int argc, char** argv)
{
    StationApplication app(argc, argv);
    TestStationApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stationapplication.moc"
