#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

#include "IGraphics.h"
#include "StandInResources.h"
#include "Zentrel.h"

namespace
{
// Zentrel's editor, open offscreen with stand-in images of the real sizes and frame counts.
struct OpenEditor
{
  explicit OpenEditor(float scale)
  {
    plug = std::make_unique<Zentrel>(InstanceInfo{});
    plug->Initialize();
    auto make = plug->mMakeGraphicsFunc;
    plug->mMakeGraphicsFunc = [make]() {
      IGraphics* graphics = make();
      graphics->SetResourcePath(standin::EditorImages().Path());
      return graphics;
    };
    plug->OpenWindow(nullptr);
    graphics = plug->GetUI();
    graphics->Resize(815, 331, scale, false);
    graphics->Draw();
  }
  ~OpenEditor() { plug->CloseWindow(); }

  std::unique_ptr<Zentrel> plug;
  IGraphics* graphics;
};

// Everything redrawn, as after opening or a change of scale. Argument: draw scale in tenths.
void FullRedraw(benchmark::State& state)
{
  OpenEditor editor(static_cast<float>(state.range(0)) / 10.f);
  for (auto _ : state)
  {
    editor.graphics->SetAllControlsDirty();
    benchmark::DoNotOptimize(editor.graphics->Draw());
  }
}
BENCHMARK(FullRedraw)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond);

// One display frame of a moving meter at scale 1.2: the new value, the meter's area redrawn
// (background and meter), and that area copied into a second image as the window copy does.
void MeterFrame(benchmark::State& state)
{
  OpenEditor editor(1.2f);
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, editor.graphics->WindowWidth(),
                                                       editor.graphics->WindowHeight());
  cairo_t* cr = cairo_create(window);
  double value = 0.0;
  for (auto _ : state)
  {
    value = value < 0.9 ? value + 0.01 : 0.0;
    editor.plug->SendParameterValueFromDelegate(kMeter, value, false);
    const IRECT drawn = editor.graphics->Draw();
    if (state.range(0) != 0)
    {
      cairo_surface_t* source = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(editor.graphics->OffscreenData()), CAIRO_FORMAT_RGB24, editor.graphics->WindowWidth(),
        editor.graphics->WindowHeight(), editor.graphics->OffscreenStride());
      cairo_save(cr);
      cairo_rectangle(cr, drawn.L, drawn.T, drawn.W(), drawn.H());
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, source, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(source);
    }
    benchmark::DoNotOptimize(drawn);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(window);
}
BENCHMARK(MeterFrame)->ArgName("copy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
