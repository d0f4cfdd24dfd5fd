#include "engine/Application.h"

#include "engine/World.h"

namespace engine {

void Application::SetFocus(bool focused) {
  const bool was = isFocused();
  if (away_ != !focused) awayChanged.Invoke(!focused);
  away_ = !focused;
  Notify(was);
}

void Application::Cover() {
  const bool was = isFocused();
  ++covers_;
  Notify(was);
}

void Application::Uncover() {
  if (covers_ == 0) return;
  const bool was = isFocused();
  --covers_;
  Notify(was);
}

void Application::Notify(bool wasFocused) {
  const bool focused = isFocused();
  if (focused == wasFocused) return;
  world_.DispatchPause(!focused);
  world_.DispatchFocus(focused);
}

void Application::Launch() {
  if (launched_) return;
  launched_ = true;
  if (!isFocused()) return;
  world_.DispatchPause(false);
  world_.DispatchFocus(true);
}

void Application::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  quitting.Invoke();
  world_.DispatchQuit();
}

}  // namespace engine
