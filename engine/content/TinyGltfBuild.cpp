// The glTF library, compiled into the program from its header (the model
// reader, GltfModel and GlbReader, uses it). Its image callbacks use the
// image reader and writer of engine/assets/StbBuild.cpp.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
