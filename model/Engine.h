#pragma once

#include <functional>
#include <string>

#include "model/StoneColor.h"

namespace kalvano {

class GameDocument;

// The Go engine as the game document sees it. The document owns one Engine
// (the application hands it an EngineClient) and never learns how the engine
// is reached. Every operation here runs on the UI thread, and none of them
// waits for an engine reply: commands are queued to the engine and the
// replies come back as notifications.
//
// Events: the engine calls the wake-up function from any thread (usually its
// reader thread) whenever an event is queued; the wake-up must only post an
// event to the UI thread and return, never wait for that thread. The posted
// event calls DeliverNotifications on the UI thread, which runs the handler
// once per queued event, in order. Stop drops whatever is still queued, so a
// reply or an error of an engine that has been stopped never reaches the
// handler.

// One thing the engine reports: the answer to a move request, or a failure.
struct EngineEvent {
    enum class Kind {
        Move,        // point: the engine plays there
        Pass,        // the engine passes
        Resign,      // the engine gives up
        Unreadable,  // the answer named no point on the board
        Error,       // message: the text to show (the engine's own "?" line or
                     // the program's text for a failed start or conversation)
    };
    Kind kind = Kind::Error;
    Point point = kPass;
    std::u16string message;

    bool operator==(const EngineEvent&) const = default;
};

class Engine {
  public:
    using NotifyHandler = std::function<void(const EngineEvent& event)>;
    using WakeUp = std::function<void()>;

    virtual ~Engine() = default;

    // Remembers the document whose size, komi, handicap and current line the
    // engine is given, and looks for the engine program (Available).
    virtual void Attach(GameDocument& document) = 0;
    // The handler runs on the UI thread inside DeliverNotifications; the
    // wake-up may run on any thread and must not block (see above).
    virtual void SetNotify(NotifyHandler handler, WakeUp wakeUp) = 0;
    // Runs the handler for every queued event. UI thread only; the
    // handler may call any operation here, Stop and RequestMove included.
    virtual void DeliverNotifications() = 0;

    // Turns use of the engine on or off; off stops a running engine. Stays
    // off when the engine program is not available.
    virtual void SetEnabled(bool on) = 0;
    // Starts the engine process and connects to it; false when it could not
    // be started (an error event is then queued).
    virtual bool Start() = 0;
    // Ends the engine process and the conversation; safe at any time, also
    // when nothing was started, and also while a move is being computed.
    virtual void Stop() = 0;
    // Starts the engine when needed and sends the board configuration when
    // it is marked for resending.
    virtual void Prepare() = 0;
    // Asks for a move of this colour in the document's current position
    // (the engine's board is rebuilt from the current line first). The answer
    // arrives as a Move, Pass, Resign or Unreadable event; Busy until then.
    virtual void RequestMove(StoneColor colour) = 0;
    // Stores the level and sends it when connected.
    virtual void SetLevel(int level) = 0;
    // Marks size, komi, handicap and level for resending before the next
    // request (the document calls it when a new game is set up).
    virtual void MarkReconfigure() = 0;

    // "GNU Go " followed by the version the engine reported (empty version
    // while the engine has not answered yet).
    virtual std::u16string VersionText() const = 0;
    virtual bool Available() const = 0;  // the engine program was found
    virtual bool Enabled() const = 0;
    virtual bool Connected() const = 0;  // Start has run, Stop has not since
    virtual bool Busy() const = 0;       // a move request is outstanding
    virtual int MaxLevel() const = 0;    // 10
    virtual int Level() const = 0;       // 10 until SetLevel
};

}  // namespace kalvano
