/*
 * Runs the developer overlay on ImGui: a frame window with timings and time controls, then the
 * added panels in a column below it. Events come in through HandleEvent, which toggles the overlay
 * and tells the caller which ones ImGui claims. Draw reads the frame statistics and writes pause
 * and step requests into the TimeControls it is given. While hidden, the overlay neither draws nor
 * passes events to ImGui.
 */
#include "app/viewer/Overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "app/viewer/LeakScope.h"
#include "app/viewer/Window.h"
#include "engine/runtime/Services.h"
#include "engine/runtime/Time.h"

namespace salon::app::viewer {

const int Overlay::kToggleKey = SDLK_F1;

Overlay::Overlay(Window& window) : window_(window) {
  // The ImGui GL backend of this platform loads desktop GL by itself.
  if (window.Gl().es) throw ViewerError("the overlay needs a desktop GL context; this one is " + window.Gl().version);
  LeakScope leaks;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window.NativeWindow(), window.NativeContext()) ||
      !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui::DestroyContext();
    throw ViewerError("the overlay cannot start on this GL context");
  }
}

Overlay::~Overlay() {
  // The backends keep their state in the ImGui context, so they shut down before it is destroyed.
  LeakScope leaks;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Overlay::HandleEvent(const SDL_Event& e) {
  // Tested before visibility, so the key can also bring a hidden overlay back. Key repeats are
  // ignored, or holding the key would flicker it.
  if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == kToggleKey) {
    visible_ = !visible_;
    return true;
  }
  if (!visible_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // ImGui works this flag out in NewFrame, so the answer reflects the last drawn frame, not
      // this event.
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void Overlay::AddPanel(std::string title, std::function<void()> draw) {
  panels_.push_back({std::move(title), std::move(draw)});
}

void Overlay::Draw(const FrameStats& stats, TimeControls& time) {
  if (!visible_) return;
  LeakScope leaks;  // the GL backend's first frame makes its shaders and font texture (see LeakScope.h)
  // The backends go first: they supply the display size, time and input that ImGui::NewFrame
  // reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  // Until ImGui knows the windows' sizes, pin them in a column; then leave them where the user puts them.
  const ImGuiCond place = shownFrames_ < kSettleFrames ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
  ++shownFrames_;
  constexpr float kMargin = 8;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // At most 360 wide, less on a narrow display: 300 gives 284, and 50 gives the floor of 100.
  const float width = std::min(360.f, std::max(display.x - 2 * kMargin, 100.f));
  float nextY = kMargin;
  windowRects_.clear();
  // Reads ImGui's current window, so it must be called between Begin and End. It returns the
  // window's bottom edge, from which the next one is placed.
  const auto record = [this] {
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    windowRects_.push_back({p.x, p.y, sz.x, sz.y});
    return p.y + sz.y;
  };
  ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), place);
  ImGui::SetNextWindowBgAlpha(0.85f);
  // Begin returns false when the window is collapsed; End is still required then, so only the
  // contents are conditional.
  const bool frameOpen = ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  nextY = record() + kMargin;
  if (frameOpen) {
    ImGui::Text("frame %.2f ms  (avg %.2f, p95 %.2f)", stats.Last() * 1e3, stats.Average() * 1e3,
                stats.Percentile(0.95) * 1e3);
    ImGui::Text("%s | %s", window_.VideoDriver().c_str(), window_.Gl().renderer.c_str());
    ImGui::Checkbox("Pause", &time.paused);
    ImGui::SameLine();
    if (ImGui::Button("Step")) {
      // NextDelta looks at stepRequested only while paused, so a step from a running game must
      // pause it too.
      time.paused = true;
      time.stepRequested = true;
    }
    // The running world's own time scale (no world: the viewer's demo runs at real speed).
    if (timeScaleShown_ && engine::Services::Exists()) {
      float scale = engine::Time::TimeScale();
      if (ImGui::SliderFloat("Time scale", &scale, 0.f, 4.f, "%.2f")) engine::Time::SetTimeScale(scale);
      if (ImGui::Button("Real speed")) engine::Time::SetTimeScale(1);
    }
  }
  ImGui::End();
  for (size_t i = 0; i < panels_.size(); ++i) {
    // The rest of the column, shared by the panels.
    const float left = std::max(display.y - nextY - kMargin, 60.f);
    // Dividing by the panels still to come shares the space evenly: with display height 720, nextY
    // 108 and two panels, left is 604 and the first gets 294. The second then starts at 410, has
    // 302 left and also gets 294. On a short display the floor of 60 wins and the column may run
    // off the bottom.
    const float height = std::max(left / static_cast<float>(panels_.size() - i) - kMargin, 60.f);
    ImGui::SetNextWindowPos(ImVec2(kMargin, nextY), place);
    ImGui::SetNextWindowSize(ImVec2(width, height), place);
    ImGui::SetNextWindowBgAlpha(0.85f);
    const bool open = ImGui::Begin(panels_[i].title.c_str());
    nextY = record() + kMargin;
    if (open) panels_[i].draw();
    ImGui::End();
  }

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace salon::app::viewer
