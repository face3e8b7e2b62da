// The review sheet of all pictures.
#pragma once

#include "Image.h"

#include <vector>

namespace gen {

// pics[i] is registry picture i, drawn scales[i] times its size.
Image ContactSheet(const std::vector<Image>& pics, const std::vector<int>& scales);

}  // namespace gen
