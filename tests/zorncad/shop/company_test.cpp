// The company block in the settings store: stored texts win, even empty
// ones; missing keys fall back; storing trims and writes every key.
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zorncad/shop/company.h"

namespace zorncad::shop {
namespace {

struct CompanyStore : ::testing::Test {
    QTemporaryDir dir;
    QSettings settings{dir.filePath("s.ini"), QSettings::IniFormat};
};

TEST_F(CompanyStore, ReadsStoredTextsAndDefaultsInKeyOrder) {
    EXPECT_EQ(read_company(settings).dump(), R"({"name":"","addr1":"","addr2":"","phone":"","email":""})");
    settings.setValue("co_phone", "555-0100");
    settings.setValue("co_name", "");
    const geom::Record co = read_company(settings);
    EXPECT_EQ(co.dump(), R"({"name":"","addr1":"","addr2":"","phone":"555-0100","email":""})");
}

TEST_F(CompanyStore, StoringTrimsAndWritesAllFiveKeys) {
    geom::Record values = read_company(settings);
    values["addr1"] = "  12 Forge  Lane \t";
    store_company(settings, values);
    for (const CompanyKey& key : COMPANY_DEFAULT) EXPECT_TRUE(settings.contains(company_settings_key(key))) << key.key;
    EXPECT_EQ(settings.value("co_addr1").toString(), "12 Forge  Lane");
    EXPECT_EQ(company_value(read_company(settings), "addr1"), "12 Forge  Lane");
    EXPECT_EQ(company_value(geom::Record::object(), "email"), "") << "a missing key reads empty";
}

}  // namespace
}  // namespace zorncad::shop
