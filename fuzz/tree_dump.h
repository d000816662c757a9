// An image of a data tree — every node's id and value digest, every property's likewise, in
// tree order — so that two trees can be compared and every accessor runs over fuzzed values.
#pragma once

#include <string>

#include "datatree/datatree.h"

// Walks without recursion: a fuzzed tree may be thousands of levels deep.
std::string DumpTree(TreeNode* root);
