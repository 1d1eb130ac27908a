// Lookups that miss: using the absent handle they return names what was
// looked for, where, and which game code looked, in the error boundary's line.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Clone.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Looks something up in Start and uses it there or in its message Use.
class Looker : public Behaviour {
 public:
  std::function<void(Looker&)> look;  // in Start
  std::function<void(Looker&)> use;   // in the message Use
  std::function<void(Looker&)> update;
  Handle<Object> object;
  Handle<Component> component;

  // Use is registered by name so that SendMessage("Use") can reach it. Of the two handles only
  // object is declared as a field, and the clone test reads that one from a copy.
  static void Declare(Describe<Looker>& d) {
    d.Name("LookupTestLooker").Field("object", &Looker::object).Method("Use", &Looker::Use);
  }
  void Start() override {
    if (look) look(*this);
  }
  // Unlike look and update, use is called without a check, and calling an empty std::function
  // throws std::bad_function_call. Set it before sending the message.
  void Use() { use(*this); }
  void Update() override {
    if (update) update(*this);
  }
};

// One row of the table: what labels a failure, look makes the miss, use touches the stored handle
// later, and line is the exact error text expected.
struct Case {
  const char* what;
  std::function<void(Looker&)> look;
  std::function<void(Looker&)> use;  // null: nothing sent
  const char* line;
};

// The arrow on an absent handle throws before SetActive is reached, so the dereference alone
// produces the error.
void UseObject(Looker& l) { l.object->SetActive(false); }
void UseComponent(Looker& l) { static_cast<void>(l.component->GetObject()); }

// A miss used where it was looked up names one place in brackets. A stored miss names two: first
// where it was looked up, then where it was used.
TEST(MissingLookup, TheErrorNamesWhatWasLookedForAndWhoLooked) {
  // In the path case Panel exists but Close does not, so the text starts at Canvas/Panel, names
  // Close and does not mention Label. GetChild returns a reference instead of a handle, so an
  // index past the end fails in the lookup itself.
  const Case cases[] = {
      {"a child by name, used at once", [](Looker& l) { l.GetObject().FindChild("Yes")->SetActive(true); }, nullptr,
       "Canvas: no child named Yes (in Start of LookupTestLooker on Canvas)"},
      {"a child by name, used later", [](Looker& l) { l.object = l.GetObject().FindChild("AcceptCustomer"); },
       UseObject,
       "Canvas: no child named AcceptCustomer (looked up in Start of LookupTestLooker on Canvas) "
       "(in message Use of LookupTestLooker on Canvas)"},
      {"a path, missing half way", [](Looker& l) { l.object = l.GetObject().Find("Panel/Close/Label"); }, UseObject,
       "Canvas/Panel: no child named Close (looked up in Start of LookupTestLooker on Canvas) "
       "(in message Use of LookupTestLooker on Canvas)"},
      {"a path from the scene's roots", [](Looker& l) { l.object = l.GetObject().GetScene()->Find("Camera Rig/Main"); },
       UseObject,
       "the scene Lookups has no root object named Camera Rig (looked up in Start of LookupTestLooker on Canvas) "
       "(in message Use of LookupTestLooker on Canvas)"},
      {"a child past the end", [](Looker& l) { l.GetObject().GetChild(0).GetChild(2); }, nullptr,
       "Canvas/Panel: no child at index 2 (it has 0 children) (in Start of LookupTestLooker on Canvas)"},
      {"a component", [](Looker& l) { l.component = l.GetObject().FindChild("Panel")->GetComponent<Button>(); },
       UseComponent,
       "Canvas/Panel: no Button component (looked up in Start of LookupTestLooker on Canvas) "
       "(in message Use of LookupTestLooker on Canvas)"},
      {"a component in children", [](Looker& l) { l.GetObject().GetComponentInChildren<Slider>(true)->Value(); },
       nullptr, "Canvas or its children: no Slider component (in Start of LookupTestLooker on Canvas)"},
      {"a component of the whole scene", [](Looker& l) { l.GetObject().GetScene()->FindObjectOfType<Slider>()->Value(); },
       nullptr, "the scene Lookups has no active Slider (in Start of LookupTestLooker on Canvas)"},
      {"a tag", [](Looker& l) { l.object = l.GetObject().GetScene()->FindWithTag("Player"); }, UseObject,
       "the scene Lookups has no active object tagged Player (looked up in Start of LookupTestLooker on Canvas) "
       "(in message Use of LookupTestLooker on Canvas)"},
      {"a miss converted to a base handle",
       [](Looker& l) { l.component = Handle<Component>(l.GetObject().GetComponent<Button>()); }, UseComponent,
       "Canvas: no Button component (looked up in Start of LookupTestLooker on Canvas) "
       "(in message Use of LookupTestLooker on Canvas)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    // The scene name appears in several expected lines, so it must stay Lookups. The empty setup
    // function adds no objects.
    world.LoadSceneNow("Lookups", -1, [](Scene&) {});
    Object& canvas = CreateObject("Canvas");
    CreateObject("Panel", &canvas);
    Looker& l = canvas.AddComponent<Looker>();
    // Setting look after AddComponent is still in time, because Start waits for the first frame.
    l.look = c.look;
    l.use = c.use;
    LogCapture log;
    world.Frame(0.02);
    // The message must follow the frame, since Start stores the handle that Use dereferences. Rows
    // with a null use have already failed in Start.
    if (c.use) canvas.SendMessage("Use");
    const auto errors = log.Texts(LogLevel::Error);
    // Exactly one line also shows that storing a miss logs nothing by itself. The assert stops the
    // test before errors[0] is read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.line);
  }
}

TEST(MissingLookup, ALookupInTheUpdatePassNamesItsBehaviour) {
  World world;
  world.LoadSceneNow("Lookups", -1, [](Scene&) {});
  Object& first = CreateObject("First");
  // This Looker has no functions set. It puts another behaviour ahead of the one on Canvas in the
  // update pass, and the error must still name Canvas.
  first.AddComponent<Looker>();
  Object& canvas = CreateObject("Canvas");
  Looker& l = canvas.AddComponent<Looker>();
  l.update = [](Looker& me) {
    // Miss() is null until the first lookup fails, so the second frame keeps the handle from the
    // first.
    if (!me.object.Miss()) me.object = me.GetObject().FindChild("Bulle");
  };
  l.use = UseObject;
  LogCapture log;
  world.Frame(0.02);
  world.Frame(0.02);
  canvas.SendMessage("Use");
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Canvas: no child named Bulle (looked up in Update of LookupTestLooker on Canvas) "
            "(in message Use of LookupTestLooker on Canvas)");
}

// Miss() tells two absent handles apart: a lookup that found nothing carries a record, while a
// handle whose target was destroyed later reads as false without one.
TEST(MissingLookup, ADestroyedTargetAndAHitKeepTheirOldMeaning) {
  World world;
  Object& a = CreateObject("A");
  Object& child = CreateObject("Child", &a);
  Handle<Object> found = a.FindChild("Child");
  EXPECT_EQ(found.Get(), &child);
  EXPECT_EQ(found.Miss(), nullptr);
  Handle<Object> missed = a.FindChild("Other");
  ASSERT_NE(missed.Miss(), nullptr);
  EXPECT_EQ(missed.Miss()->Looker(), "") << "no game code was running";
  EXPECT_TRUE(missed == nullptr);
  Destroy(&child);
  // Destroy takes effect at the end of the frame, so found would still be valid without this call.
  world.Frame(0.02);
  EXPECT_FALSE(found);
  EXPECT_EQ(found.Miss(), nullptr);
  EXPECT_THROW(found->Name(), NullReferenceError);
  try {
    missed->Name();
  } catch (const NullReferenceError& e) {
    // With no looker recorded, the text has no "looked up in" part.
    EXPECT_STREQ(e.what(), "A: no child named Other");
  }
}

TEST(MissingLookup, AClonedFieldKeepsItsMiss) {
  World world;
  Object& original = CreateObject("Original");
  Looker& l = original.AddComponent<Looker>();
  l.look = [](Looker&) {};
  l.object = original.FindChild("Gone");
  Object& copy = Instantiate(original);
  Looker& c = *copy.GetComponent<Looker>();
  ASSERT_NE(c.object.Miss(), nullptr);
  // The copied miss still names Original, where the lookup was made, and not the copy that now
  // holds the handle.
  EXPECT_EQ(c.object.Miss()->Describe(), "Original: no child named Gone");
}

}  // namespace
