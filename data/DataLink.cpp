// Reader of the data-link file ado.udl: decoding, init-string parsing and the driver mapping.
#include "data/DataLink.h"

#include "data/FreeTdsConfig.h"
#include "data/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <optional>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

const QString kMask = QStringLiteral("***");
const QString kFreeTds = QStringLiteral("FreeTDS");
const QString kOdbc18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString kOdbc17 = QStringLiteral("ODBC Driver 17 for SQL Server");

// The SQL Server ODBC driver this machine has: on Windows the newest of Microsoft's drivers
// listed under ODBCINST.INI (the registry view matches the program's bitness), elsewhere FreeTDS.
QString sqlServerOdbcDriver()
{
#ifdef Q_OS_WIN
    const QSettings registry(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
        QSettings::NativeFormat);
    const QStringList installed = registry.childKeys();
    for (const QString& name : { kOdbc18, kOdbc17 }) {
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QStringLiteral("SQL Server");
#else
    return kFreeTds;
#endif
}

// One key=value part of an ODBC connection string: key and value as meant, text as written.
struct OdbcPart
{
    QString key;
    QString value;
    QString text;
};

// Splits an ODBC connection string at the semicolons outside {...} values. *unclosed (when
// given) is set when a braced value has no closing brace: it then runs to the end.
QList<OdbcPart> splitOdbc(const QString& s, bool* unclosed = nullptr)
{
    if (unclosed)
        *unclosed = false;
    QList<OdbcPart> parts;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const int start = i;
        while (i < n && s[i] != QLatin1Char(';') && s[i] != QLatin1Char('='))
            ++i;
        OdbcPart part;
        part.key = s.mid(start, i - start).trimmed();
        if (i < n && s[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && s[i].isSpace())
                ++i;
            if (i < n && s[i] == QLatin1Char('{')) {
                // A braced value runs to the first '}' that is not doubled.
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == QLatin1Char('}')) {
                        if (i + 1 < n && s[i + 1] == QLatin1Char('}')) {
                            part.value += QLatin1Char('}');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    part.value += s[i++];
                }
                if (!closed && unclosed)
                    *unclosed = true;
                while (i < n && s[i] != QLatin1Char(';'))
                    ++i;
            } else {
                const int valueStart = i;
                while (i < n && s[i] != QLatin1Char(';'))
                    ++i;
                part.value = s.mid(valueStart, i - valueStart).trimmed();
            }
        }
        part.text = s.mid(start, i - start).trimmed();
        if (!part.text.isEmpty())
            parts.append(part);
        ++i; // the ';'
    }
    return parts;
}

bool isPasswordKey(const QString& odbcKey)
{
    return odbcKey.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || odbcKey.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

bool hasOdbcKey(const QList<OdbcPart>& parts, const QString& key)
{
    for (const OdbcPart& part : parts) {
        if (part.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An ODBC value, in braces when it holds characters ODBC would read as structure or blanks
// at its ends that ODBC would trim; always in braces when forced (the password, the driver).
QString odbcValue(const QString& value, bool forceBraces = false)
{
    const bool needsBraces = forceBraces || value.contains(QLatin1Char(';'))
        || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}'))
        || value.contains(QLatin1Char('='))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsBraces)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

// PWD is braced whenever it is not empty, so no password is ever read as structure.
QString odbcPasswordPart(const QString& password)
{
    return QLatin1String("PWD=") + (password.isEmpty() ? QString() : odbcValue(password, true));
}

enum class Switch { Unset, Yes, No, Strict, Invalid };

// An OLE DB boolean property; the encryption property of newer providers also knows
// Mandatory / Optional / Strict.
Switch readSwitch(const QString& value, bool allowStrict)
{
    const QString v = value.trimmed().toLower();
    if (v.isEmpty())
        return Switch::Unset;
    if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1")
        || (allowStrict && v == QLatin1String("mandatory")))
        return Switch::Yes;
    if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0")
        || (allowStrict && v == QLatin1String("optional")))
        return Switch::No;
    if (allowStrict && v == QLatin1String("strict"))
        return Switch::Strict;
    return Switch::Invalid;
}

// Splits a SQL Server address (host, host\instance, host,port, tcp:host,port) into the host
// part (instance kept) and the port; false when the port is not a port number.
bool splitServer(const QString& dataSource, QString* host, QString* port)
{
    QString s = dataSource.trimmed();
    if (s.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        s = s.mid(4).trimmed();
    port->clear();
    const int comma = int(s.lastIndexOf(QLatin1Char(',')));
    if (comma >= 0) {
        *port = s.mid(comma + 1).trimmed();
        s = s.left(comma).trimmed();
        bool ok = false;
        const int number = port->toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return false;
    }
    *host = s;
    return !s.isEmpty();
}

// "." and "(local)" mean this machine on Windows; FreeTDS needs a host name for them.
QString freeTdsHost(const QString& host)
{
    const int slash = int(host.indexOf(QLatin1Char('\\')));
    const QString machine = slash < 0 ? host : host.left(slash);
    if (machine == QLatin1String(".")
        || machine.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        return QLatin1String("localhost") + (slash < 0 ? QString() : host.mid(slash));
    return host;
}

QString displayPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The password among parsed init-string pairs (the last one wins, as in the mapping).
QString passwordOf(const QList<QPair<QString, QString>>& pairs)
{
    QString password;
    for (const auto& pair : pairs) {
        const QString key = pair.first.simplified();
        if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
            password = pair.second;
    }
    return password;
}

} // namespace

QString DataLinkTarget::maskedConnectionString() const
{
    QString masked = connectionString;
    if (driver == QLatin1String("QODBC")) {
        QStringList texts;
        for (const OdbcPart& part : splitOdbc(connectionString))
            texts.append(isPasswordKey(part.key) ? part.key + QLatin1Char('=') + kMask : part.text);
        masked = texts.join(QLatin1Char(';'));
    }
    // Also catches the password where it stands elsewhere, e.g. inside another value.
    return DataLink::scrub(masked, password);
}

QString DataLinkTarget::openFailureHint() const
{
    if (!encryptionRequired)
        return QString();
    return QStringLiteral("数据链接要求加密连接，可能是服务器的证书不受信任：请让这台计算机信任签发"
                          "该证书的证书机构，或在确认服务器无误后在数据链接中设置 Trust Server "
                          "Certificate=True");
}

QString DataLink::defaultPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("ado.udl"));
}

bool DataLink::readFile(const QString& path, DataLinkTarget* target, QString* error)
{
    return readFile(path, target, error, sqlServerOdbcDriver());
}

bool DataLink::readFile(
    const QString& path, DataLinkTarget* target, QString* error, const QString& sqlServerDriver)
{
    const QFileInfo info(path);
    const QString shown = displayPath(path);
    if (!info.exists()) {
        return setError(error,
            QStringLiteral("找不到数据链接文件“%1”。程序从当前目录读取 ado.udl，"
                           "请把它放到当前目录中")
                .arg(shown));
    }
    if (info.isDir()) {
        return setError(
            error, QStringLiteral("无法读取数据链接文件“%1”：这是一个文件夹，不是文件").arg(shown));
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return setError(error,
            QStringLiteral("无法读取数据链接文件“%1”（没有读取权限或文件被占用：%2）")
                .arg(shown, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return setError(
            error, QStringLiteral("无法读取数据链接文件“%1”：%2").arg(shown, file.errorString()));
    }

    // The init string is the first line after [oledb] that is neither blank nor a ; comment.
    const QStringList lines = decode(bytes).split(QLatin1Char('\n'));
    int at = 0;
    while (at < lines.size()
        && lines[at].trimmed().compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) != 0)
        ++at;
    if (at == lines.size()) {
        return setError(
            error, QStringLiteral("数据链接文件“%1”格式不对：找不到 [oledb] 这一行").arg(shown));
    }
    QString init;
    for (++at; at < lines.size(); ++at) {
        const QString line = lines[at].trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char(';'))) {
            init = line;
            break;
        }
    }
    if (init.isEmpty()) {
        return setError(error,
            QStringLiteral("数据链接文件“%1”格式不对：[oledb] 之后没有连接字符串").arg(shown));
    }

    QList<QPair<QString, QString>> pairs;
    QString parseError;
    if (!parseInitString(init, &pairs, &parseError)) {
        // The pairs read before the fault may hold the password; keep it out of the text.
        return setError(error,
            scrub(QStringLiteral("数据链接文件“%1”中的连接字符串有误：%2").arg(shown, parseError),
                passwordOf(pairs)));
    }
    return mapToTarget(pairs, shown, target, error, sqlServerDriver);
}

namespace {

// The UTF-16 form of a file without a byte-order mark, told by its first line that is not
// blank: every second byte zero and the others not (the line's characters are ASCII, as
// "[oledb]" is). An editor that saves "Unicode" without the mark writes such files. Nothing
// when the bytes are not UTF-16 by that test.
std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray& bytes)
{
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    int little = 0; // units whose second byte is zero
    int big = 0; // units whose first byte is zero
    int lineUnits = 0;
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
        const char first = bytes.at(at);
        const char second = bytes.at(at + 1);
        char c = 0;
        if (first != 0 && second == 0) {
            ++little;
            c = first;
        } else if (first == 0 && second != 0) {
            ++big;
            c = second;
        } else {
            return std::nullopt;
        }
        if (!isBreak(c))
            ++lineUnits;
        else if (lineUnits > 0)
            break;
    }
    if (lineUnits < 2 || (little > 0 && big > 0))
        return std::nullopt;
    return little > 0 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

} // namespace

QString DataLink::decode(const QByteArray& bytes)
{
    QString text;
    std::optional<QStringConverter::Encoding> utf16;
    if (bytes.startsWith("\xFF\xFE"))
        utf16 = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        utf16 = QStringConverter::Utf16BE;
    else
        utf16 = utf16WithoutMark(bytes);
    if (utf16) {
        QStringDecoder decoder(*utf16, QStringConverter::Flag::Stateless);
        text = QString(decoder(bytes));
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = QString(utf8(bytes));
        if (utf8.hasError())
            text = Gbk::decode(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool DataLink::parseInitString(
    const QString& init, QList<QPair<QString, QString>>* pairs, QString* error)
{
    if (pairs)
        pairs->clear();
    const int n = int(init.size());
    int i = 0;
    int index = 0;
    for (;;) {
        // Blanks and empty parts (";;", a trailing ';') carry nothing.
        while (i < n && (init[i].isSpace() || init[i] == QLatin1Char(';')))
            ++i;
        if (i >= n)
            return true;
        ++index;
        // Only positions and key names go into the texts: a stray fragment may be part of a
        // password.
        const int keyStart = i;
        while (i < n && init[i] != QLatin1Char('=') && init[i] != QLatin1Char(';'))
            ++i;
        if (i >= n || init[i] != QLatin1Char('=')) {
            return setError(
                error, QStringLiteral("第 %1 项缺少等号，每一项应写作“名称=值”").arg(index));
        }
        const QString key = init.mid(keyStart, i - keyStart).trimmed();
        if (key.isEmpty())
            return setError(error, QStringLiteral("第 %1 项在等号前缺少名称").arg(index));
        ++i; // the '='
        while (i < n && init[i].isSpace())
            ++i;

        QString value;
        if (i < n && (init[i] == QLatin1Char('"') || init[i] == QLatin1Char('\''))) {
            // A quoted value runs to its closing quote; a doubled quote stands for one.
            const QChar quote = init[i++];
            bool closed = false;
            while (i < n) {
                if (init[i] == quote) {
                    if (i + 1 < n && init[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += init[i++];
            }
            if (!closed) {
                return setError(error,
                    QStringLiteral("第 %1 项“%2”的值缺少结束引号 %3")
                        .arg(QString::number(index), key, QString(quote)));
            }
            while (i < n && init[i].isSpace())
                ++i;
            if (i < n && init[i] != QLatin1Char(';')) {
                return setError(error,
                    QStringLiteral("第 %1 项“%2”的值在结束引号之后还有多余的字符")
                        .arg(QString::number(index), key));
            }
        } else {
            const int valueStart = i;
            while (i < n && init[i] != QLatin1Char(';'))
                ++i;
            value = init.mid(valueStart, i - valueStart).trimmed();
        }
        if (pairs)
            pairs->append({ key, value });
    }
}

namespace {

// Init-string values by key (lower case, inner blanks simplified); a repeated key: the last wins.
using LinkValues = QHash<QString, QString>;

// A value with its surrounding blanks trimmed; empty when the key is absent.
QString valueOf(const LinkValues& values, const char* key)
{
    return values.value(QLatin1String(key)).trimmed();
}

// What a data link for one of the SQL Server providers says, as written, and where it goes.
struct SqlServerOptions
{
    QString provider; // SQLOLEDB.1, SQLNCLI11, MSOLEDBSQL, ...
    QString driver; // the SQL Server ODBC driver it is mapped to
    QString file; // the data-link file, as error texts name it
    QString server; // Network Address when given (where the server is reached), else Data Source
    QString database; // Initial Catalog; empty: the login's default database
    QString userId;
    QString password;
    QString integratedSecurity;
    QString networkLibrary;
    QString useEncryption; // Use Encryption for Data
    QString trustServerCertificate;
};

// The login of a data link: Password (or PWD) and User ID (or UID).
QString linkPassword(const LinkValues& values)
{
    return values.contains(QStringLiteral("password")) ? values.value(QStringLiteral("password"))
                                                       : values.value(QStringLiteral("pwd"));
}

QString linkUserId(const LinkValues& values)
{
    return values.contains(QStringLiteral("user id")) ? valueOf(values, "user id")
                                                      : valueOf(values, "uid");
}

SqlServerOptions sqlServerOptions(
    const LinkValues& values, const QString& driver, const QString& file)
{
    SqlServerOptions o;
    o.provider = valueOf(values, "provider");
    o.driver = driver;
    o.file = file;
    const QString networkAddress = valueOf(values, "network address");
    o.server = networkAddress.isEmpty() ? valueOf(values, "data source") : networkAddress;
    o.database = valueOf(values, "initial catalog");
    o.userId = linkUserId(values);
    o.password = linkPassword(values);
    o.integratedSecurity = valueOf(values, "integrated security");
    o.networkLibrary = valueOf(values, "network library");
    o.useEncryption = valueOf(values, "use encryption for data");
    o.trustServerCertificate = valueOf(values, "trust server certificate");
    return o;
}

// The outcome of a mapping: the target, or a Chinese text that says why there is none.
struct Mapping
{
    DataLinkTarget target;
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

Mapping mappingFailed(const QString& text)
{
    Mapping mapping;
    mapping.failure = text;
    return mapping;
}

// The options, checked and interpreted.
struct SqlServerChoice
{
    QString failure; // empty when the options can be used
    QString host; // with its instance, if any
    QString port; // empty for the default
    bool freeTds = false;
    bool integrated = false; // a Windows login
    bool tcp = true; // no network library, or TCP/IP
    Switch encrypt = Switch::Unset;
    Switch trust = Switch::Unset;
    // FreeTDS: encryption required with the server's certificate checked (Strict always, True
    // unless the certificate is trusted as it is).
    bool checkCertificate = false;
    QString freeTdsConf; // the section that then carries the server and the CA file
};

// The freetds.conf section for a choice that checks the certificate: the host as FreeTDS
// takes it, with its port or instance.
QString freeTdsSection(const SqlServerChoice& c)
{
    const QString host = freeTdsHost(c.host);
    const int slash = int(host.indexOf(QLatin1Char('\\')));
    if (slash < 0)
        return FreeTdsConfig::section(host, c.port, QString());
    return FreeTdsConfig::section(host.left(slash), c.port, host.mid(slash + 1));
}

// Why a choice cannot be used with this machine's driver; empty when it can.
QString unusableHere(const SqlServerOptions& o, const SqlServerChoice& c)
{
    if (c.integrated && c.freeTds) {
        return QStringLiteral("数据链接文件“%1”使用 Windows 身份验证（Integrated Security=SSPI），"
                              "这只能在 Windows 上使用；在这台计算机上请改用 SQL Server 的"
                              "登录名和密码（User ID 和 Password）")
            .arg(o.file);
    }
    if (!c.tcp && c.freeTds) {
        return QStringLiteral("数据链接文件“%1”中的网络库“%2”只能在 Windows 上使用；"
                              "在这台计算机上只能通过 TCP/IP（DBMSSOCN）连接")
            .arg(o.file, o.networkLibrary);
    }
    if (c.checkCertificate && c.freeTdsConf.isEmpty()) {
        return QStringLiteral("数据链接文件“%1”中的服务器地址“%2”无法用于检查服务器证书："
                              "其中有主机名里不会出现的字符")
            .arg(o.file, o.server);
    }
    return QString();
}

SqlServerChoice chooseSqlServer(const SqlServerOptions& o)
{
    SqlServerChoice c;
    if (o.server.isEmpty()) {
        c.failure = QStringLiteral("数据链接文件“%1”没有指定 SQL Server 服务器（Data Source）")
                        .arg(o.file);
        return c;
    }
    if (!splitServer(o.server, &c.host, &c.port)) {
        c.failure
            = QStringLiteral("数据链接文件“%1”中的服务器地址“%2”无效：端口应是 1 到 65535 的数字")
                  .arg(o.file, o.server);
        return c;
    }
    c.encrypt = readSwitch(o.useEncryption, true);
    c.trust = readSwitch(o.trustServerCertificate, false);
    if (c.encrypt == Switch::Invalid || c.trust == Switch::Invalid) {
        const bool encryptBad = c.encrypt == Switch::Invalid;
        c.failure = QStringLiteral("数据链接文件“%1”中“%2”的值“%3”无效，应为 True 或 False")
                        .arg(o.file,
                            encryptBad ? QStringLiteral("Use Encryption for Data")
                                       : QStringLiteral("Trust Server Certificate"),
                            encryptBad ? o.useEncryption : o.trustServerCertificate);
        return c;
    }
    // SQLOLEDB and SQLNCLI required no encryption unless told to (the login alone was still
    // encrypted where the server could). Newer drivers require it by default (Driver 18 also
    // checks the certificate, which a self-signed server fails), so say no. MSOLEDBSQL keeps
    // the driver's own defaults, as that provider does.
    if (c.encrypt == Switch::Unset
        && !o.provider.startsWith(QLatin1String("MSOLEDBSQL"), Qt::CaseInsensitive))
        c.encrypt = Switch::No;
    const QString integrated = o.integratedSecurity.toLower();
    c.integrated = integrated == QLatin1String("sspi") || integrated == QLatin1String("true")
        || integrated == QLatin1String("yes");
    c.freeTds = o.driver.compare(kFreeTds, Qt::CaseInsensitive) == 0;
    // DBMSSOCN is TCP/IP; the other network libraries exist only on Windows.
    c.tcp = o.networkLibrary.isEmpty()
        || o.networkLibrary.compare(QLatin1String("dbmssocn"), Qt::CaseInsensitive) == 0;
    c.checkCertificate = c.freeTds
        && (c.encrypt == Switch::Strict || (c.encrypt == Switch::Yes && c.trust != Switch::Yes));
    if (c.checkCertificate)
        c.freeTdsConf = freeTdsSection(c);
    c.failure = unusableHere(o, c);
    return c;
}

// Driver, server and database.
QStringList sqlServerAddressParts(const SqlServerOptions& o, const SqlServerChoice& c)
{
    QStringList parts;
    parts << QLatin1String("Driver=") + odbcValue(o.driver, true);
    if (c.checkCertificate) {
        // The server's address stands in the section, beside the CA file.
        parts << QLatin1String("Servername=") + odbcValue(FreeTdsConfig::sectionName());
    } else if (c.freeTds) {
        // FreeTDS takes the port separately and knows no "tcp:" prefix.
        parts << QLatin1String("Server=") + odbcValue(freeTdsHost(c.host));
        if (!c.port.isEmpty())
            parts << QLatin1String("Port=") + c.port;
    } else if (!o.networkLibrary.isEmpty() && c.tcp) {
        parts << QLatin1String("Server=")
                + odbcValue(QLatin1String("tcp:") + c.host
                    + (c.port.isEmpty() ? QString() : QLatin1Char(',') + c.port));
    } else {
        parts << QLatin1String("Server=") + odbcValue(o.server);
        if (!o.networkLibrary.isEmpty())
            parts << QLatin1String("Network=") + odbcValue(o.networkLibrary);
    }
    if (!o.database.isEmpty())
        parts << QLatin1String("Database=") + odbcValue(o.database);
    return parts;
}

QStringList sqlServerLoginParts(const SqlServerOptions& o, const SqlServerChoice& c)
{
    if (c.integrated)
        return { QStringLiteral("Trusted_Connection=yes") };
    QStringList parts;
    if (!o.userId.isEmpty())
        parts << QLatin1String("UID=") + odbcValue(o.userId);
    if (!o.userId.isEmpty() || !o.password.isEmpty())
        parts << odbcPasswordPart(o.password);
    return parts;
}

// FreeTDS names the setting Encryption. Without encryption required, the login is still
// encrypted wherever the server offers TLS ("request"), as the providers do whenever the server
// can: otherwise the login name would cross the network as it is and the password only
// scrambled. MSOLEDBSQL left unset keeps FreeTDS's default, which is the same. The certificate
// is checked through the section of the choice, not by a switch here.
QStringList freeTdsEncryptionParts(const SqlServerChoice& c)
{
    QStringList parts;
    if (c.encrypt == Switch::Yes || c.encrypt == Switch::Strict)
        parts << QStringLiteral("Encryption=require");
    else if (c.encrypt == Switch::No)
        parts << QStringLiteral("Encryption=request");
    parts << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts;
}

QStringList microsoftEncryptionParts(const SqlServerOptions& o, const SqlServerChoice& c)
{
    QStringList parts;
    if (c.encrypt == Switch::Strict)
        parts << (o.driver == kOdbc18 ? QStringLiteral("Encrypt=strict")
                                      : QStringLiteral("Encrypt=yes"));
    else if (c.encrypt != Switch::Unset)
        parts << (c.encrypt == Switch::Yes ? QStringLiteral("Encrypt=yes")
                                           : QStringLiteral("Encrypt=no"));
    if (c.trust != Switch::Unset) {
        parts << (c.trust == Switch::Yes ? QStringLiteral("TrustServerCertificate=yes")
                                         : QStringLiteral("TrustServerCertificate=no"));
    }
    return parts;
}

// The SQL Server providers, mapped to the SQL Server ODBC driver of the options.
Mapping mapSqlServer(const SqlServerOptions& options)
{
    const SqlServerChoice choice = chooseSqlServer(options);
    if (!choice.failure.isEmpty())
        return mappingFailed(choice.failure);
    const QStringList parts = sqlServerAddressParts(options, choice)
        + sqlServerLoginParts(options, choice)
        + (choice.freeTds ? freeTdsEncryptionParts(choice)
                          : microsoftEncryptionParts(options, choice));
    Mapping mapping;
    mapping.target.driver = QStringLiteral("QODBC");
    mapping.target.connectionString = parts.join(QLatin1Char(';'));
    mapping.target.freeTdsConf = choice.freeTdsConf;
    mapping.target.encryptionRequired
        = choice.encrypt == Switch::Yes || choice.encrypt == Switch::Strict;
    return mapping;
}

// Whether an ODBC connection string of its own asks for encryption (FreeTDS's Encryption,
// Microsoft's Encrypt).
bool asksForEncryption(const QList<OdbcPart>& parts)
{
    for (const OdbcPart& part : parts) {
        const QString value = part.value.trimmed().toLower();
        if (part.key.compare(QLatin1String("Encryption"), Qt::CaseInsensitive) == 0
            && value == QLatin1String("require"))
            return true;
        if (part.key.compare(QLatin1String("Encrypt"), Qt::CaseInsensitive) == 0
            && (value == QLatin1String("yes") || value == QLatin1String("true")
                || value == QLatin1String("mandatory") || value == QLatin1String("strict")))
            return true;
    }
    return false;
}

// MSDASQL: an ODBC connection string or a DSN. *password becomes the one inside the ODBC
// string when the data link has none of its own.
bool mapOdbc(const LinkValues& values, const QString& userId, QString* password,
    const QString& file, DataLinkTarget* result, QString* failure)
{
    const QString extended = valueOf(values, "extended properties");
    const QString dsn = valueOf(values, "data source");
    if (extended.isEmpty() && dsn.isEmpty()) {
        return setError(failure,
            QStringLiteral("数据链接文件“%1”既没有 ODBC 连接字符串（Extended Properties），"
                           "也没有数据源名称（Data Source）")
                .arg(file));
    }
    bool unclosed = false;
    const QList<OdbcPart> given = splitOdbc(extended, &unclosed);
    if (unclosed) {
        // The rest of the string, password included, would become one value and reach the
        // driver's error texts.
        return setError(failure,
            QStringLiteral("数据链接文件“%1”的 ODBC 连接字符串（Extended Properties）中有一个"
                           "“{”没有对应的“}”，请补上“}”")
                .arg(file));
    }
    const bool ownPassword = !password->isEmpty();
    if (!ownPassword) {
        for (const OdbcPart& part : given) {
            if (isPasswordKey(part.key))
                *password = part.value;
        }
    }
    // User ID and Password of the data link take the place of those in the ODBC string.
    const bool addUser = !userId.isEmpty();
    const bool addPassword = addUser || ownPassword;
    QStringList parts;
    if (!dsn.isEmpty() && !hasOdbcKey(given, QStringLiteral("DSN"))
        && !hasOdbcKey(given, QStringLiteral("Driver"))
        && !hasOdbcKey(given, QStringLiteral("FILEDSN")))
        parts << QLatin1String("DSN=") + odbcValue(dsn);
    for (const OdbcPart& part : given) {
        const bool replaced
            = (addUser && part.key.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0)
            || (addPassword && isPasswordKey(part.key));
        if (!replaced)
            parts << part.text;
    }
    if (addUser)
        parts << QLatin1String("UID=") + odbcValue(userId);
    if (addPassword)
        parts << odbcPasswordPart(*password);
    result->driver = QStringLiteral("QODBC");
    result->connectionString = parts.join(QLatin1Char(';'));
    result->encryptionRequired = asksForEncryption(given);
    return true;
}

// The station's own SQLite database file, which must exist: opening a missing file would
// quietly create an empty database instead.
bool mapSqlite(
    const LinkValues& values, const QString& file, DataLinkTarget* result, QString* failure)
{
    const QString dataSource = valueOf(values, "data source");
    if (dataSource.isEmpty()) {
        return setError(failure,
            QStringLiteral("数据链接文件“%1”没有指定 SQLite 数据库文件（Data Source）").arg(file));
    }
    const QFileInfo database(QDir::cleanPath(QDir::current().absoluteFilePath(dataSource)));
    const QString shown = QDir::toNativeSeparators(database.absoluteFilePath());
    if (!database.exists()) {
        return setError(failure,
            QStringLiteral("数据链接文件“%1”指定的 SQLite 数据库文件“%2”不存在").arg(file, shown));
    }
    if (!database.isFile()) {
        return setError(failure,
            QStringLiteral("数据链接文件“%1”指定的 SQLite 数据库“%2”不是文件").arg(file, shown));
    }
    result->driver = QStringLiteral("QSQLITE");
    result->connectionString = database.absoluteFilePath();
    return true;
}

} // namespace

QString DataLink::sqlServerDriver()
{
    return sqlServerOdbcDriver();
}

bool DataLink::mapToTarget(const QList<QPair<QString, QString>>& pairs, const QString& fileName,
    DataLinkTarget* target, QString* error)
{
    return mapToTarget(pairs, fileName, target, error, sqlServerOdbcDriver());
}

bool DataLink::mapToTarget(const QList<QPair<QString, QString>>& pairs, const QString& fileName,
    DataLinkTarget* target, QString* error, const QString& sqlServerDriver)
{
    const QString file = fileName.isEmpty() ? QStringLiteral("ado.udl") : fileName;
    LinkValues values;
    for (const auto& pair : pairs)
        values.insert(pair.first.simplified().toLower(), pair.second);

    QString password = linkPassword(values);
    const QString userId = linkUserId(values);
    const QString provider = valueOf(values, "provider");

    static const QRegularExpression sqlServerProvider(
        QStringLiteral("^(SQLOLEDB|SQLNCLI\\d*|MSOLEDBSQL\\d*)(\\.\\d+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression odbcProvider(
        QStringLiteral("^MSDASQL(\\.\\d+)?$"), QRegularExpression::CaseInsensitiveOption);

    DataLinkTarget result;
    QString failure;
    bool ok = false;
    if (provider.isEmpty()) {
        failure = QStringLiteral("数据链接文件“%1”没有指定数据提供程序（Provider）").arg(file);
    } else if (sqlServerProvider.match(provider).hasMatch()) {
        const Mapping mapping = mapSqlServer(sqlServerOptions(values, sqlServerDriver, file));
        ok = mapping.ok();
        result = mapping.target;
        failure = mapping.failure;
    } else if (odbcProvider.match(provider).hasMatch()) {
        ok = mapOdbc(values, userId, &password, file, &result, &failure);
    } else if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        ok = mapSqlite(values, file, &result, &failure);
    } else {
        failure = QStringLiteral("数据链接文件“%1”中的数据提供程序“%2”不受支持；可用的有 "
                                 "SQLOLEDB、SQLNCLI、MSOLEDBSQL、MSDASQL 和 SQLite")
                      .arg(file, provider);
    }
    if (!ok) {
        // Values echoed in the text (an address, a provider name) might hold the password.
        return setError(error, scrub(failure, password));
    }
    result.password = password;
    if (target)
        *target = result;
    return true;
}

QString DataLink::scrub(const QString& text, const QString& password)
{
    if (password.isEmpty())
        return text;
    QString scrubbed = text;
    scrubbed.replace(password, kMask);
    return scrubbed;
}

QByteArray DataLink::encodeUdl(const QString& initString)
{
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB "
                                        "initstring\r\n")
        + initString + QStringLiteral("\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(utf16(text));
}
