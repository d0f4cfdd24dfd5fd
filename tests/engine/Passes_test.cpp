#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "support/TestEngine.h"

using engine::Collider;
using engine::Component;
using engine::GameObject;
using testing::ElementsAre;
using testing_support::EngineTest;

namespace {

enum class Hook { Fixed, Update, Late };
constexpr Hook kHooks[] = {Hook::Fixed, Hook::Update, Hook::Late};

// Notes its label for one hook of the three, or "|" when it is the first component of the world
// and opens each pass. While armed, it runs `act` once, the first time its hook comes.
class PassLog : public Component {
 public:
  PassLog(std::vector<std::string>* out, Hook hook, std::string label)
      : out_(out), hook_(hook), label_(std::move(label)) {}
  std::function<void()> act;
  bool opensPass = false;

 protected:
  void FixedUpdate(float) override { Note(Hook::Fixed); }
  void Update(float) override { Note(Hook::Update); }
  void LateUpdate(float) override { Note(Hook::Late); }

 private:
  void Note(Hook hook) {
    if (hook != hook_) return;
    out_->push_back(opensPass ? "|" : label_);
    if (act) {
      auto once = std::move(act);
      act = nullptr;
      once();
    }
  }
  std::vector<std::string>* out_;
  Hook hook_;
  std::string label_;
};

struct PassCase {
  const char* name;
  bool firstAndLastDisabled;  // started, then disabled before the pass
  // What the middle component does to the others, in its hook; `spawn` makes an object with a
  // component labelled "new".
  std::function<void(PassLog& first, PassLog& self, PassLog& last, const std::function<void()>& spawn)> act;
  // The pass where it acts and the next pass of the same hook.
  const char* expected;
};

// Three components in attach order, `first`, `mid` and `last`, each on its own object, after a
// sentinel that opens every pass. `mid` acts in the middle of a pass; what runs in that pass and the
// next follows the order of attachment and the state each one is in when its turn comes.
class Passes : public EngineTest {
 protected:
  std::string Run(Hook hook, const PassCase& c) {
    calls.clear();
    auto make = [&](const std::string& label) -> PassLog& {
      return Make(label).AddComponent<PassLog>(&calls, hook, label);
    };
    make("sentinel").opensPass = true;
    PassLog& first = make("first");
    PassLog& mid = make("mid");
    PassLog& last = make("last");
    auto spawn = [&] { make("new"); };
    runner().SetFrameStep(0.02);  // one fixed step a frame
    runner().Frame();
    if (c.firstAndLastDisabled) {
      first.SetEnabled(false);
      last.SetEnabled(false);
    }
    runner().Frame();
    calls.clear();
    mid.act = [&] { c.act(first, mid, last, spawn); };
    while (std::count(calls.begin(), calls.end(), "|") < 3) runner().Frame();
    // The pass where `mid` acted and the next one, without the opening bar.
    std::string out;
    for (std::size_t i = 1; i < calls.size() && !(calls[i] == "|" && out.find('|') != std::string::npos); ++i)
      out += (out.empty() ? "" : " ") + calls[i];
    return out;
  }
  std::vector<std::string> calls;
};

const PassCase kPassCases[] = {
    {"nothing", false, [](PassLog&, PassLog&, PassLog&, auto&) {}, "first mid last | first mid last"},
    {"disable the next", false, [](PassLog&, PassLog&, PassLog& l, auto&) { l.SetEnabled(false); },
     "first mid | first mid"},
    {"disable one before, then the next still runs", false,
     [](PassLog& f, PassLog&, PassLog&, auto&) { f.SetEnabled(false); }, "first mid last | mid last"},
    {"disable itself", false, [](PassLog&, PassLog& m, PassLog&, auto&) { m.SetEnabled(false); },
     "first mid last | first last"},
    {"disable and enable the next again", false,
     [](PassLog&, PassLog&, PassLog& l, auto&) {
       l.SetEnabled(false);
       l.SetEnabled(true);
     },
     "first mid last | first mid last"},
    {"disable and enable itself: it is not called twice", false,
     [](PassLog&, PassLog& m, PassLog&, auto&) {
       m.SetEnabled(false);
       m.SetEnabled(true);
     },
     "first mid last | first mid last"},
    {"deactivate the next's object", false,
     [](PassLog&, PassLog&, PassLog& l, auto&) { l.gameObject().SetActive(false); }, "first mid | first mid"},
    {"destroy the next: it runs to the end of the frame", false,
     [](PassLog&, PassLog& m, PassLog& l, auto&) { m.Destroy(l); }, "first mid last | first mid"},
    {"destroy the next's object", false,
     [](PassLog&, PassLog& m, PassLog& l, auto&) { m.Destroy(l.gameObject()); },
     "first mid last | first mid"},
    {"enable the next: it runs in this pass", true,
     [](PassLog&, PassLog&, PassLog& l, auto&) { l.SetEnabled(true); }, "mid last | mid last"},
    {"enable one before: it waits for the next pass, in its place", true,
     [](PassLog& f, PassLog&, PassLog&, auto&) { f.SetEnabled(true); }, "mid | first mid"},
    {"add a component: it starts before its first pass, after the others", false,
     [](PassLog&, PassLog&, PassLog&, auto& spawn) { spawn(); }, "first mid last | first mid last new"},
};

TEST_F(Passes, ChangesInAPassFollowAttachOrderAndEachOnesStateAtItsTurn) {
  for (Hook hook : kHooks) {
    for (const auto& c : kPassCases) {
      SCOPED_TRACE(std::string(c.name) + " in hook " + std::to_string(static_cast<int>(hook)));
      world().DestroyAll();
      EXPECT_EQ(Run(hook, c), c.expected);
    }
  }
}

// A component disabled before it ever started is not started by being enabled in a pass: it starts
// at the next frame's starts and only then joins the passes, in its place.
TEST_F(Passes, ComponentEnabledInAPassBeforeItsStartWaitsForTheNextFrame) {
  Make("a").AddComponent<testing_support::Recorder>(&calls, "a");
  GameObject& host = Make("b");
  host.SetActive(false);
  host.AddComponent<testing_support::Recorder>(&calls, "b");
  auto& enabler = Make("c").AddComponent<PassLog>(&calls, Hook::Update, "enabler");
  runner().SetFrameStep(0.02);
  runner().Frame();
  calls.clear();
  enabler.act = [&] { host.SetActive(true); };
  runner().Frame();
  EXPECT_THAT(calls,
              ElementsAre("a.FixedUpdate", "a.Update", "enabler", "b.Awake", "b.OnEnable", "a.LateUpdate"));
  calls.clear();
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                 "enabler", "a.LateUpdate", "b.LateUpdate"));
}

// Trigger messages reach the components of an object in attach order, those added during the
// dispatch too, and skip those disabled before their turn; each one gets the messages it handles.
class TriggerNote : public Component {
 public:
  TriggerNote(std::vector<std::string>* out, std::string label) : out_(out), label_(std::move(label)) {}
  std::function<void()> onEnter;

 protected:
  void OnTriggerEnter(Collider&) override {
    out_->push_back(label_ + ".enter");
    if (onEnter) std::exchange(onEnter, nullptr)();
  }
  void OnTriggerStay(Collider&) override { out_->push_back(label_ + ".stay"); }

 private:
  std::vector<std::string>* out_;
  std::string label_;
};

class Quiet : public Component {};

// Handles only the end of an overlap: the messages it leaves to the defaults must not cost it that one.
class Leaver : public Component {
 public:
  explicit Leaver(std::vector<std::string>* out) : out_(out) {}

 protected:
  void OnTriggerExit(Collider&) override { out_->push_back("leaver.exit"); }

 private:
  std::vector<std::string>* out_;
};

TEST_F(Passes, TriggerMessagesGoToTheHandlersOfEachSideInAttachOrder) {
  runner().SetFrameStep(0.02);
  GameObject& zone = Make("zone");
  zone.AddComponent<engine::SphereCollider>(1.0f).SetIsTrigger(true);
  zone.AddComponent<Quiet>();
  auto& z1 = zone.AddComponent<TriggerNote>(&calls, "z1");
  auto& z2 = zone.AddComponent<TriggerNote>(&calls, "z2");
  zone.AddComponent<Quiet>();
  zone.AddComponent<TriggerNote>(&calls, "z3");
  zone.AddComponent<Leaver>(&calls);
  GameObject& body = Make("body");
  body.AddComponent<engine::SphereCollider>(0.5f);
  body.AddComponent<engine::Rigidbody>();
  body.AddComponent<TriggerNote>(&calls, "b");
  z1.onEnter = [&] {
    z2.SetEnabled(false);
    zone.AddComponent<TriggerNote>(&calls, "z4");
  };
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("z1.enter", "z3.enter", "z4.enter", "b.enter"));
  calls.clear();
  z2.SetEnabled(true);
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("z1.stay", "z2.stay", "z3.stay", "z4.stay", "b.stay"));
  calls.clear();
  body.transform().SetPosition({5, 0, 0});
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("leaver.exit"));
}

}  // namespace
