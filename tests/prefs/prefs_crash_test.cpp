// Kills a writing process at varied moments and checks that what it was told is saved, is saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/prefs_test_util.h"

namespace gw {
namespace {

using test::rawQuery;

class PrefsCrash : public test::ScratchDir {};

// The child: continues the counter from the saved value and reports each acknowledged write.
[[noreturn]] void writer(const std::filesystem::path& file, int ackFd) {
  Prefs::Options options;
  // Small thresholds so that background checkpoints run while the kill lands.
  options.checkpointPages = 16;
  options.checkpointInterval = std::chrono::milliseconds(3);
  auto p = Prefs::open(file, options);
  for (int value = p->getInt("counter") + 1; value < 50'000'000; ++value) {
    p->setInt("counter", value);
    p->setFloat("noise " + std::to_string(value % 97), static_cast<float>(value) * 0.5f);
    if (value % 200 == 0) p->backup();
    if (write(ackFd, &value, sizeof value) != sizeof value) std::_Exit(3);
  }
  std::_Exit(0);
}

TEST_F(PrefsCrash, EveryAcknowledgedWriteSurvivesAKill) {
  setLogEcho(false);
  std::mt19937 rng(20240501);
  int lastAck = 0;
  const int rounds = 40;
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      writer(file(), fds[1]);
    }
    close(fds[1]);

    // Wait for the first acknowledgement so the kill lands inside the write loop, then vary the
    // moment: right away, or after up to 25 ms of writes, checkpoints and backups.
    pollfd pfd{fds[0], POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 20'000), 1) << "round " << round;
    const auto delay = std::chrono::microseconds(rng() % 25'000);
    if (round % 5 != 0) std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    int roundAck = 0;
    int value = 0;
    while (read(fds[0], &value, sizeof value) == sizeof value) roundAck = value;
    close(fds[0]);
    ASSERT_GT(roundAck, lastAck) << "round " << round;
    lastAck = roundAck;

    ASSERT_EQ(rawQuery(file(), "PRAGMA integrity_check"), "ok") << "round " << round;
    const auto stored = rawQuery(file(), "SELECT value FROM prefs WHERE key = 'counter'");
    ASSERT_TRUE(stored.has_value());
    EXPECT_GE(std::stoi(*stored), roundAck) << "round " << round;
    const auto bak = backupPathFor(file());
    if (std::filesystem::exists(bak)) {
      EXPECT_EQ(rawQuery(bak, "PRAGMA integrity_check"), "ok");
    }
  }

  const std::size_t mark = logCount();
  auto p = Prefs::open(file());
  EXPECT_EQ(logCount(), mark);  // nothing to repair
  EXPECT_GE(p->getInt("counter"), lastAck);
  setLogEcho(true);
}

}  // namespace
}  // namespace gw
