// SPDX-FileCopyrightText: 2026 The tarnvod authors
// SPDX-License-Identifier: MIT

#include "postgres.h"

#include "fleet.h"
#include "fleet/collection.h"
#include "fleet/collection_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarn::command;
using nlohmann::json;
using testing::HasSubstr;
using testing::Not;

namespace {

TEST(APostgresText, HasAReplacementForTheNullCharacter) {
  const auto database = openCollection(test::PostgresServer::emptied().url(), Database::Access::Create);
  Statement insertion(*database, "INSERT INTO refused (reason, count, latest, topic) VALUES (?1, 1, 1, ?2)");
  insertion.run(std::string("a\0b", 3), "");

  Statement reasons(*database, "SELECT reason FROM refused");
  reasons.start();

  ASSERT_TRUE(reasons.next());
  EXPECT_EQ(reasons.text(0),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(APostgresTransaction, InWhichAStatementFailsIsNotCommitted) {
  const auto database = openCollection(test::PostgresServer::emptied().url(), Database::Access::Create);
  Statement insertion(*database, "INSERT INTO dropped (source, first, last) VALUES (?1, 1, 1)");
  database->begin();
  insertion.run(99);  // no such source

  EXPECT_THROW(database->commit(), DatabaseProblem);
}

TEST(APostgresDatabase, IsNamedWithoutUserAndPassword) {
  try {
    openCollection("postgresql://someone:secret@127.0.0.1:1/fleet?connect_timeout=2", Database::Access::Read);
    FAIL();
  } catch (const DatabaseProblem& problem) {
    EXPECT_THAT(problem.what(), HasSubstr("postgresql://127.0.0.1:1/fleet: "));
    EXPECT_THAT(problem.what(), Not(HasSubstr("secret")));
  }
}

TEST(APostgresUrl, ThatIsInvalidIsAnErrorOfUsage) {
  const test::Outcome outcome = test::run({"audit", "postgresql://127.0.0.1/fleet?colour=red"});

  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_THAT(outcome.errors, HasSubstr("invalid URI query parameter: \"colour\""));
}

class ACollectorWithPostgres : public test::TwoCameras {
 protected:
  ACollectorWithPostgres() : broker(folder / "") { broker.start(); }

  std::unique_ptr<test::Process> started(std::vector<std::string> arguments) const {
    const auto found = broker.options();
    arguments.insert(arguments.end(), found.begin(), found.end());
    return std::make_unique<test::Process>(test::command(), arguments, playing("5"));
  }

  std::unique_ptr<test::Process> collector() const { return started({"collect", server.url()}); }

  /** A publisher that relies on the broker. */
  std::unique_ptr<test::Process> publisher() const {
    return started({"publish", "--site", "north", "--device", "gate", "--spool", folder / "spool", "1"});
  }

  json audit() const {
    const test::Outcome outcome = test::run({"audit", server.url(), "--json"});
    return outcome.output.empty() ? json() : json::parse(outcome.output);
  }

  /** A count of camera 1. */
  std::uint64_t count(const char* name) const {
    const json accounts = audit();
    return accounts.is_null() || accounts["cameras"].empty() ? 0 : accounts["cameras"][0][name].get<std::uint64_t>();
  }

  static void waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("timed out waiting for frames to be stored");
      }
    }
  }

  test::BrokerProcess broker;
  test::PostgresServer& server = test::PostgresServer::emptied();
};

TEST_F(ACollectorWithPostgres, WhoseDatabaseCrashesLosesNothing) {
  const auto collecting = collector();
  collecting->waitForErrors(": connected\n");
  const auto publishing = publisher();
  waitUntil([&] { return count("stored") >= 10; });

  server.crash();
  collecting->waitForErrors("tarnvod: postgresql:///postgres: ");
  server.start();
  const std::uint64_t before = count("stored");
  waitUntil([&] { return count("stored") >= before + 10; });
  publishing->signal(SIGTERM);
  publishing->wait();

  waitUntil([&] { return count("stored") == count("numbered"); });
  EXPECT_EQ(count("missing"), 0U);
  EXPECT_EQ(count("conflicting"), 0U);
}

TEST_F(ACollectorWithPostgres, WaitsForADatabaseThatStartsLater) {
  server.crash();
  const auto collecting = collector();
  collecting->waitForErrors("tarnvod: postgresql:///postgres: ");

  server.start();

  collecting->waitForErrors(": connected\n");
}

}  // namespace
