/*
 * Checks that the end of the About text follows the engine's state: not found, found, or found and
 * running.
 */
#include <gtest/gtest.h>

#include "app/AboutBox.h"
#include "model/NullEngine.h"

namespace kalvano {
namespace {

const std::u16string kModules = u"Kalvano играет с GNU Go по протоколу GTP.\r\n\r\nНайден:\r\n";

// The flags are plain fields, so one engine can be taken through the three states in turn.
struct FakeEngine : NullEngine {
    bool enabled = true;
    bool connected = false;
    bool Enabled() const override { return enabled; }
    bool Connected() const override { return connected; }
    std::u16string VersionText() const override { return u"GNU Go 3.8"; }
};

TEST(AboutModuleText, EngineStateDecidesTheTail) {
    FakeEngine engine;
    engine.enabled = false;
    EXPECT_EQ(AboutModuleText(engine), kModules + u"GNU Go не найден");
    // Only connected separates this text from the next.
    engine.enabled = true;
    EXPECT_EQ(AboutModuleText(engine), kModules + u"GNU Go 3.8");
    engine.connected = true;
    EXPECT_EQ(AboutModuleText(engine), kModules + u"GNU Go 3.8 (работает)");
}

}  // namespace
}  // namespace kalvano
