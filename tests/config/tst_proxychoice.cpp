// Which proxy a request goes through: proxy URLs, the --proxy setting against the variables,
// and no_proxy as curl reads it.
#include "config/endpoints.h"
#include "config/proxychoice.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QProcessEnvironment environment(const QStringList &assignments)
{
    QProcessEnvironment env;
    for (const QString &assignment : assignments)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    return env;
}

QString chosen(const Config::ProxyChoice &choice, const char *url)
{
    const auto server = choice.serverFor(QUrl(QLatin1StringView(url)));
    return server ? server->name() : u"direct"_s;
}

} // namespace

class TestProxyChoice : public QObject
{
    Q_OBJECT

private slots:
    void servers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // empty: refused
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("socks5h") << u"socks5h://127.0.0.1:9050"_s << u"socks5h://127.0.0.1:9050"_s << QString() << QString();
        QTest::newRow("login, decoded") << u"socks5://me:p%3Aw%40@h.test"_s << u"socks5://h.test:1080"_s << u"me"_s << u"p:w@"_s;
        QTest::newRow("no scheme is http") << u" proxy.test:3128 "_s << u"http://proxy.test:3128"_s << QString() << QString();
        QTest::newRow("IPv6, closing slash") << u"http://[::1]:8080/"_s << u"http://[::1]:8080"_s << QString() << QString();
        QTest::newRow("capitals") << u"HTTP://Proxy.Test"_s << u"http://proxy.test:1080"_s << QString() << QString();
        for (const char *refused : {"ftp://x.test", "socks4://x.test", "https://x.test", "http://x.test/path", "http://x.test/?q",
                                    "socks5://", "http://x.test:99999", ""})
            QTest::newRow(refused) << QString::fromLatin1(refused) << QString() << QString() << QString();
    }
    void servers()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QString why;
        const auto server = Config::parseProxyServer(text, why);
        QCOMPARE(server ? server->name() : QString(), name);
        QCOMPARE(why.isEmpty(), server.has_value());
        if (server) {
            QCOMPARE(server->user, user);
            QCOMPARE(server->password, password);
        }
    }

    void choice_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("forHttp");  // of http://a.example.com/
        QTest::addColumn<QString>("forHttps"); // of https://a.example.com/
        QTest::newRow("nothing set") << QStringList() << QStringList() << u"direct"_s << u"direct"_s;
        QTest::newRow("http_proxy") << QStringList() << QStringList{u"http_proxy=h.test:1"_s} << u"http://h.test:1"_s << u"direct"_s;
        QTest::newRow("all_proxy under the scheme's") << QStringList()
                                                      << QStringList{u"https_proxy=s.test:2"_s, u"all_proxy=socks5://a.test:3"_s}
                                                      << u"socks5://a.test:3"_s << u"http://s.test:2"_s;
        QTest::newRow("lower case first") << QStringList() << QStringList{u"https_proxy=l.test:1"_s, u"HTTPS_PROXY=u.test:1"_s}
                                          << u"direct"_s << u"http://l.test:1"_s;
        QTest::newRow("upper case") << QStringList() << QStringList{u"HTTPS_PROXY=u.test:1"_s, u"ALL_PROXY=v.test:1"_s}
                                    << u"http://v.test:1"_s << u"http://u.test:1"_s;
        QTest::newRow("HTTP_PROXY not read") << QStringList() << QStringList{u"HTTP_PROXY=u.test:1"_s} << u"direct"_s << u"direct"_s;
        QTest::newRow("empty passes on") << QStringList() << QStringList{u"http_proxy="_s, u"all_proxy=a.test:1"_s}
                                         << u"http://a.test:1"_s << u"http://a.test:1"_s;
        QTest::newRow("no_proxy") << QStringList() << QStringList{u"all_proxy=a.test:1"_s, u"NO_PROXY=example.com"_s}
                                  << u"direct"_s << u"direct"_s;
        QTest::newRow("none") << QStringList{u"--proxy=none"_s} << QStringList{u"all_proxy=a.test:1"_s} << u"direct"_s << u"direct"_s;
        QTest::newRow("fixed beats the variables") << QStringList{u"--proxy"_s, u"socks5h://f.test"_s}
                                                   << QStringList{u"all_proxy=a.test:1"_s} << u"socks5h://f.test:1080"_s
                                                   << u"socks5h://f.test:1080"_s;
        QTest::newRow("option beats VORLEN_PROXY") << QStringList{u"--proxy=env"_s}
                                                   << QStringList{u"VORLEN_PROXY=none"_s, u"all_proxy=a.test:1"_s}
                                                   << u"http://a.test:1"_s << u"http://a.test:1"_s;
        QTest::newRow("VORLEN_PROXY") << QStringList() << QStringList{u"VORLEN_PROXY=f.test:7"_s, u"no_proxy=x.test"_s}
                                      << u"http://f.test:7"_s << u"http://f.test:7"_s;
    }
    void choice()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QString, forHttp);
        QFETCH(QString, forHttps);
        const auto parsed = Config::parseEndpointOptions(arguments, environment(variables));
        QCOMPARE(parsed.error, QString());
        QCOMPARE(chosen(parsed.endpoints.proxy, "http://a.example.com/"), forHttp);
        QCOMPARE(chosen(parsed.endpoints.proxy, "https://a.example.com/"), forHttps);
    }

    void noProxy_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("exempt");
        QTest::newRow("the host") << u"example.com"_s << u"http://example.com/"_s << true;
        QTest::newRow("a host under it") << u"example.com"_s << u"http://a.example.com/"_s << true;
        QTest::newRow("not a label boundary") << u"example.com"_s << u"http://badexample.com/"_s << false;
        QTest::newRow("leading dot, the host itself") << u".example.com"_s << u"http://example.com/"_s << true;
        QTest::newRow("case") << u"EXAMPLE.com"_s << u"http://a.Example.COM/"_s << true;
        QTest::newRow("star") << u"*"_s << u"http://any.test/"_s << true;
        QTest::newRow("star is no wildcard inside") << u"*.example.com"_s << u"http://a.example.com/"_s << false;
        QTest::newRow("spaces and commas") << u" x.test , example.com ,"_s << u"http://example.com/"_s << true;
        QTest::newRow("its port") << u"example.com:8080"_s << u"http://example.com:8080/"_s << true;
        QTest::newRow("another port") << u"example.com:8080"_s << u"http://example.com/"_s << false;
        QTest::newRow("the scheme's port") << u"example.com:443"_s << u"https://example.com/"_s << true;
        QTest::newRow("port no number") << u"example.com:x"_s << u"http://example.com/"_s << false;
        QTest::newRow("address") << u"127.0.0.1"_s << u"http://127.0.0.1:8360/"_s << true;
        QTest::newRow("other address") << u"127.0.0.1"_s << u"http://127.0.0.10/"_s << false;
        QTest::newRow("IPv6") << u"::1"_s << u"http://[::1]:8360/"_s << true;
        QTest::newRow("IPv6 in brackets with port") << u"[::1]:8360"_s << u"http://[::1]:8360/"_s << true;
        QTest::newRow("empty") << QString() << u"http://example.com/"_s << false;
    }
    void noProxy()
    {
        QFETCH(QString, list);
        QFETCH(QString, url);
        QFETCH(bool, exempt);
        QCOMPARE(Config::exemptFromProxy({list}, QUrl(url)), exempt);
    }

    // A proxy that cannot be read is refused with one line naming where it came from, without
    // the password; in modes that do not read the variables, theirs do not matter.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("named"); // empty: accepted
        QTest::newRow("socks4") << QStringList{u"--proxy=socks4://x.test"_s} << QStringList() << u"--proxy"_s;
        QTest::newRow("no host, a password") << QStringList{u"--proxy"_s, u"socks5://me:secret@"_s} << QStringList() << u"--proxy"_s;
        QTest::newRow("a path, a password") << QStringList() << QStringList{u"VORLEN_PROXY=http://me:secret@x.test/p"_s}
                                            << u"VORLEN_PROXY"_s;
        QTest::newRow("bad all_proxy") << QStringList() << QStringList{u"all_proxy=ftp://x.test"_s} << u"all_proxy"_s;
        QTest::newRow("bad https_proxy") << QStringList() << QStringList{u"HTTPS_PROXY=http://x.test:0x"_s} << u"HTTPS_PROXY"_s;
        QTest::newRow("not read with none") << QStringList{u"--proxy=none"_s} << QStringList{u"all_proxy=ftp://x.test"_s} << QString();
        QTest::newRow("not read with a URL") << QStringList{u"--proxy=x.test"_s} << QStringList{u"all_proxy=ftp://x.test"_s}
                                             << QString();
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QString, named);
        const QString error = Config::parseEndpointOptions(arguments, environment(variables)).error;
        QVERIFY2(named.isEmpty() ? error.isEmpty() : error.startsWith(named + u':'), qPrintable(error));
        QVERIFY(!error.contains(u"secret"_s) && !error.contains(u'\n'));
    }
};

QTEST_APPLESS_MAIN(TestProxyChoice)
#include "tst_proxychoice.moc"
