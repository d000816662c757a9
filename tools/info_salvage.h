// clavora-info --salvage: a key as the viewer presents it, with where and why it is damaged in
// front; a damaged key's values are what could still be read, unverified.
#pragma once

#include <string>

#include "present/key_view.h"

// The plain run's JSON object with one more key, "damaged": null for a sound key, else
// {"container": K, "reason": R, "offset": N or null}. A refused file gives the plain refusal.
std::string SalvageJson(const std::string& path, const PresentResult& result, const KeyView& view);

// The plain run's text, after the line "已损坏：K: R（以下内容未经校验）" for a damaged key.
std::string SalvageText(const std::string& path, const PresentResult& result, const KeyView& view);
