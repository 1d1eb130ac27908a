#include "app/viewer/Play.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include "app/ScreenFrame.h"
#include "app/viewer/FrameLoop.h"
#include "app/viewer/Framebuffer.h"
#include "app/viewer/FrameStats.h"
#include "app/viewer/Inspector.h"
#include "app/viewer/Mixer.h"
#include "app/viewer/Overlay.h"
#include "app/viewer/Renderer.h"
#include "app/viewer/SceneDraw.h"
#include "app/viewer/Window.h"
#include "engine/input/Input.h"
#include "engine/runtime/Screen.h"

namespace salon::app::viewer {

namespace {

// Around the portrait frame on a wide screen.
constexpr glm::vec4 kBackdrop{0.33f, 0.2f, 0.3f, 1};

// Holds references to the session and the renderer, so both must outlive it. AsShown captures this
// object as well, so its callbacks are valid just as long as the Game.
class Game {
 public:
  // With `fixedDelta` every frame runs that long, whatever the clock says (a recorded game replays exactly).
  Game(Session& session, Renderer& renderer, std::optional<double> fixedDelta = std::nullopt)
      : session_(session), draw_(renderer), renderer_(renderer), fixedDelta_(fixedDelta) {}

  void Frame(double dt, const PointerState* pointer) {
    if (pointer) {
      // The game's pixels are its frame's.
      PointerState p = *pointer;
      // With the frame's left edge at 600, a pointer at x = 700 reaches the game as 100. The
      // offset comes from the last Draw, the picture the user was pointing at.
      p.position -= glm::vec2(static_cast<float>(frame_.x), static_cast<float>(frame_.y));
      FeedPointer(session_.World(), p);
    }
    session_.Frame(fixedDelta_ ? *fixedDelta_ : dt);
  }
  void Draw(glm::ivec2 size) {
    frame_ = FitPortrait(size.x, size.y);
    // Set on each draw, so a resized window reaches the engine before its next frame.
    engine::Screen::SetSize(frame_.width, frame_.height);
    if (frame_.Whole()) {
      renderer_.BeginFrame(size);
      draw_.Draw(session_.World().ActiveScene(), size);
      renderer_.EndFrame();
      return;
    }
    // A wide screen: the game into its portrait frame, then the frame centred on the backdrop.
    const glm::ivec2 inner{frame_.width, frame_.height};
    // The target is kept between frames and rebuilt just when the frame's size changes.
    if (!frameTarget_ || frameTarget_->Size() != inner) frameTarget_ = std::make_unique<TextureTarget>("frame", inner.x, inner.y);
    // The caller may have bound an offscreen target, as Screenshot does, so the binding is saved
    // and restored instead of going back to the default framebuffer.
    const GLuint outer = BoundFramebuffer();
    frameTarget_->Bind();
    renderer_.BeginFrame(inner);
    draw_.Draw(session_.World().ActiveScene(), inner);
    // The inner frame has to end before its texture is drawn as a quad in the outer one.
    renderer_.EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, outer);
    renderer_.BeginFrame(size);
    renderer_.Clear(kBackdrop);
    renderer_.DrawQuad(Rect{static_cast<float>(frame_.x), static_cast<float>(frame_.y), static_cast<float>(inner.x),
                            static_cast<float>(inner.y)},
                       glm::vec4(1), &frameTarget_->Texture());
    renderer_.EndFrame();
  }
  // Return the game as the frame loops see it.
  Shown AsShown() {
    return {[this](double dt, const PointerState* pointer) { Frame(dt, pointer); },
            [this](glm::ivec2 size, double) { Draw(size); }};
  }

 private:
  Session& session_;
  SceneDraw draw_;
  Renderer& renderer_;
  std::optional<double> fixedDelta_;
  ScreenFrame frame_;
  std::unique_ptr<TextureTarget> frameTarget_;
};

int Screenshot(const ViewerOptions& o, Game& game, Overlay* overlay) {
  // The headless runner's determinism: fixed delta, the session's seed.
  const ScreenFrame frame = FitPortrait(o.width, o.height);
  // The steps below run before the first Draw, which would otherwise be the first to set the size.
  engine::Screen::SetSize(frame.width, frame.height);
  // Rounds to the nearest step. In doubles 0.3 / 0.1 comes out just under 3, and plain truncation
  // would run 2 frames instead of 3. Zero seconds runs none and shows the opening state.
  const auto frames = static_cast<long long>(o.seconds / o.fixedDelta + 0.5);
  for (long long i = 0; i < frames; ++i) game.Frame(o.fixedDelta, nullptr);
  Framebuffer target(o.width, o.height);
  target.Bind();
  game.Draw(target.Size());
  if (overlay) {
    FrameStats stats;
    stats.Add(o.fixedDelta);
    TimeControls time;
    // ImGui sizes its windows in their first frames and shows them after.
    for (int pass = 0; pass < Overlay::kSettleFrames; ++pass) {
      // The game is drawn again in each pass to cover the previous overlay, whose translucent
      // windows would otherwise build up. No game time passes between passes.
      game.Draw(target.Size());
      overlay->Draw(stats, time);
    }
  }
  WritePng(o.screenshot, target.Read());
  Framebuffer::BindDefault();
  std::cout << "salon play: wrote " << o.screenshot << " (" << o.width << " x " << o.height << ", t = " << o.seconds
            << " s)\n";
  return kViewerOk;
}

}  // namespace

// A press takes the place of a move, while release is tested separately, so a tap that begins and
// ends within one frame delivers both. A pointer that is neither pressed, held nor released sends
// nothing.
void FeedPointer(engine::World& world, const PointerState& p) {
  auto& input = world.Service<engine::InputSystem>();
  if (p.pressed) input.PressAt(p.position);
  else if (p.held) input.MoveTo(p.position);
  if (p.released) input.Release();
}

int RunPlay(PlayOptions options) {
  ViewerOptions& o = options.view;
  if (auto bad = CheckViewerOptions(o)) {
    std::cerr << "salon play: " << *bad << "\n";
    return kViewerBadOptions;
  }
  const bool interactive = o.screenshot.empty() && o.measureFrames == 0;
  if (interactive && !options.seedGiven)
    options.session.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (!o.screenshot.empty() || o.measureFrames > 0) o.hidden = true;
  // A recorded game runs on the fixed step, on a screen that keeps its size, so that it replays headless exactly.
  const bool recording = !options.session.record.empty();
  if (recording) {
    o.resizable = false;
    options.session.fps = 1.0 / o.fixedDelta;
  }
  // Screenshots and measurements are tool runs: they keep the settings in memory unless --prefs says where.
  options.session.prefsInMemory = !interactive;

  try {
    int status = kViewerOk;
    std::unique_ptr<Window> window = OpenViewerWindow(o, status);
    if (!window) return status;
    const ScreenFrame frame = recording ? FitPortrait(window->DrawableSize().x, window->DrawableSize().y)
                                        : FitPortrait(o.width, o.height);
    options.session.screen = std::pair<int, int>{frame.width, frame.height};
    std::string error;
    // Sound only for a game played: screenshots and measurements stay silent.
    std::unique_ptr<Mixer> mixer;
    if (interactive) {
      const std::string root = options.session.content.empty() ? std::string(SALON_CONTENT_DIR) : options.session.content;
      mixer = Mixer::Open(root, error);
      if (!mixer) std::cerr << "salon play: no sound: " << error << "\n";
    }
    MixerScope sound(mixer.get());
    auto session = Session::Open(options.session, error);
    if (!session) {
      std::cerr << "salon play: " << error << "\n";
      return kViewerFailed;
    }
    {
      Renderer renderer;
      renderer.SetDefaultFont(&renderer.LoadFont("default", std::string(SALON_CONTENT_DIR) + "/Fonts/DejaVuSans.ttf"));
      Game game(*session, renderer, recording ? std::optional<double>(o.fixedDelta) : std::nullopt);
      std::unique_ptr<Overlay> overlay;
      Inspector inspector;
      if (o.measureFrames == 0 && (o.screenshot.empty() || o.overlay)) {
        try {
          overlay = std::make_unique<Overlay>(*window);
          overlay->SetVisible(o.overlay);
          overlay->SetTimeScaleShown(!recording);  // a recording replays headless at real speed
          overlay->AddPanel("Scene", [&inspector] { inspector.Draw(); });
        } catch (const ViewerError& e) {
          std::cerr << "salon play: no overlay: " << e.what() << "\n";
        }
      }
      if (!o.screenshot.empty()) {
        status = Screenshot(o, game, overlay.get());
      } else if (o.measureFrames > 0) {
        status = RunMeasure(o, *window, game.AsShown(), "the game");
      } else {
        status = RunInteractive(*window, game.AsShown(), overlay.get());
      }
    }
    // A recording that could not be written to its end fails the game.
    if (auto recordingError = session->CloseRecording()) {
      std::cerr << "salon play: " << *recordingError << "\n";
      if (status == kViewerOk) status = kViewerFailed;
    }
    session.reset();
    return status;
  } catch (const ViewerError& e) {
    std::cerr << "salon play: " << e.what() << "\n";
    return kViewerFailed;
  } catch (const engine::Error& e) {
    std::cerr << "salon play: " << e.what() << "\n";
    return kViewerFailed;
  }
}

}  // namespace salon::app::viewer
