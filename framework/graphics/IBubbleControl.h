#pragma once

#include "IControl.h"

#include <string>

// The value bubble: a rounded box with a text, shown beside the control that asked for it.
// The box is the measured text enlarged to the minimum content size, plus margins. Vertical: centred
// on the anchor's x with its bottom edge on the anchor (above the control), or below the control
// when it would stick out of the editor's top. Horizontal: centred on the anchor's y with its left
// edge on the anchor, or left of the control when it would stick out on the right.
// It fades in, stays while the control is held (and a moment after the last text), then fades out.
class IBubbleControl : public IControl
{
public:
  static constexpr float kHorizontalMargin = 5.f;
  static constexpr float kVerticalMargin = 5.f;
  static constexpr double kFadeInSeconds = 0.1;
  static constexpr double kHoldSeconds = 0.5;
  static constexpr double kFadeOutSeconds = 0.3;

  explicit IBubbleControl(const IText& text = DEFAULT_TEXT, const IColor& fillColor = COLOR_WHITE,
                          const IColor& outlineColor = COLOR_BLACK, float roundness = 5.f);

  void ShowBubble(IControl* caller, float x, float y, const char* str, EDirection dir, IRECT minimumContentBounds);
  // Advances the fade to the given time.
  void Animate(double timeSeconds);
  void Draw(IGraphics& g) override;

  const std::string& GetText() const { return mText; }
  float GetOpacity() const { return mOpacity; }
  bool IsShown() const { return !GetRECT().Empty(); }

private:
  IText mStyle;
  IColor mFillColor;
  IColor mOutlineColor;
  float mRoundness;
  IControl* mCaller = nullptr;
  std::string mText;
  float mOpacity = 0.f;
  bool mNewText = false;
  double mLastShown = 0.0;
  double mLastAnimated = -1.0;
};
