// The application object: sees every event first, routes keys and clicks to
// the controller, answers the hot key, and follows activation.
#pragma once

#include <memory>

#include "app/Tallywick.h"
#include "platform/platform.h"

namespace graphing {
class Graph;
}

class Application : public platform::EventSink {
  public:
    explicit Application(Tallywick& controller) : controller_(&controller) {}

    Tallywick* controller() const { return controller_; }
    void sendEvent(platform::Event& event) override;
    // Registers for the activation notifications (on the first event).
    void initialize();
    void wasActivated();
    void wasDeactivated();

  private:
    Tallywick* controller_;
};

// The whole program on the current backend: the controller, the application
// object and the plot view, wired as the interface description says.
struct Program {
    Program();
    ~Program();
    // Loads the interface, connects the controller and the plot view, runs
    // awakeFromNib and makes the application object the event sink.
    void start();

    Tallywick controller;
    Application application{controller};
    std::unique_ptr<graphing::Graph> graph;
};

// Starts the program on the current backend and runs its event loop;
// answers the exit status.
int applicationMain();
