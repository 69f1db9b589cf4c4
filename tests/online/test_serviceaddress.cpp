#include "core/configuration.h"
#include "online/serviceaddress.h"
#include "support/tempdataroot.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ServiceAddress, joinsTheBaseAndTheRequest)
{
    struct Case
    {
        QString base;
        QString expected;
    };
    const QString upload = QLatin1String(ServiceAddress::UploadPath);
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/plugin.php?id=zeq:upload"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/plugin.php?id=zeq:upload"},
        {" https://service.test/corvid// ", "https://service.test/corvid/plugin.php?id=zeq:upload"},
        {"127.0.0.1:8080", ""},
        {"service.test", ""},
        {"http://service.test/?q=1", ""},
        {"http://service.test/#part", ""},
        {"http:///nohost", ""},
        {"http://exa mple.test", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ServiceAddress::build(c.base, upload), c.expected) << c.base.toStdString();

    EXPECT_EQ(ServiceAddress::build("http://127.0.0.1:1", QString(ServiceAddress::SetListPath).arg("k16")),
              "http://127.0.0.1:1/plugin.php?id=zeq:setrankex&k=k16");
    EXPECT_EQ(ServiceAddress::build("http://127.0.0.1:1", QString(ServiceAddress::SetDownloadPath).arg(17)),
              "http://127.0.0.1:1/plugin.php?id=zeq:downzeq&k=17");
}

TEST(ServiceAddress, takesTheBaseFromTheGlobalGroupAndIsEmptyByDefault)
{
    TempDataRoot root;
    Configuration configuration;
    const QString upload = QLatin1String(ServiceAddress::UploadPath);
    EXPECT_EQ(ServiceAddress::of(configuration, upload), "");
    ASSERT_TRUE(configuration.writeGlobalIniValue("_serviceUrl", "http://127.0.0.1:9"));
    EXPECT_EQ(ServiceAddress::of(configuration, upload), "http://127.0.0.1:9/plugin.php?id=zeq:upload");
}
