/*
 * Gives the slider interface its out-of-line virtual destructor, defaulted.
 */
#include "framework/editor/RegisteredSlider.h"

RegisteredSlider::~RegisteredSlider() = default;
