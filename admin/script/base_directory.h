// The directory given with --base, checked before the site is set up: the set-up's own
// questions (change the registry setting? create the tree?) have nobody to answer them.
#pragma once

#include <string>

namespace tovik::script {

// Whether `base` can be the base directory: an existing directory other than the root
// one, or, with `create`, one that does not exist yet (set-up then makes it). False,
// "tovikctl: --base DIR: reason" printed, otherwise.
bool CheckBaseDirectory(const std::string& base, bool create);

}  // namespace tovik::script
