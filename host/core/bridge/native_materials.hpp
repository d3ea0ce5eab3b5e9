#pragma once
// The main window's native functions for students' material files.
#include "common/result.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/desktop/launcher.hpp"
#include "host/core/store/store.hpp"

namespace uk {

// The store gives the materials root at each call (it moves with cloud-folder sync); both must
// outlive the dispatcher.
struct MaterialServices {
    Store& store;
    Launcher& launcher;
};

// nativeSaveMaterial, nativeOpenMaterial, nativeDeleteMaterial, nativeOpenMaterialsFolder and
// nativeReadMaterial; the first failure is returned.
Status bindMaterialNatives(Dispatcher& bridge, const MaterialServices& services);

}  // namespace uk
