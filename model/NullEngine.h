#pragma once

// An engine that is never available: what the document holds until the
// application hands it a real one, and what the model's tests play without.
// Nothing is ever started, queued or sent.

#include <string>

#include "model/Engine.h"

namespace kalvano {

class NullEngine : public Engine {
  public:
    void Attach(GameDocument&) override {}
    void SetNotify(NotifyHandler, WakeUp) override {}
    void DeliverNotifications() override {}
    void SetEnabled(bool) override {}
    bool Start() override { return false; }
    void Stop() override {}
    void Prepare() override {}
    void RequestMove(StoneColor) override {}
    void SetLevel(int value) override { level = value; }
    void MarkReconfigure() override { ++reconfigureCount; }

    std::u16string VersionText() const override { return u"GNU Go "; }
    bool Available() const override { return false; }
    bool Enabled() const override { return false; }
    bool Connected() const override { return false; }
    bool Busy() const override { return false; }
    int MaxLevel() const override { return 10; }
    int Level() const override { return level; }

    // How often the document asked for the configuration to be resent.
    int reconfigureCount = 0;

  private:
    int level = 10;
};

}  // namespace kalvano
