/*
 * Keeps the platform services in one process-wide registry behind Platform's static functions. The
 * registry shares ownership of each service, while the getters return raw pointers that are null
 * until something is registered. Registering again or calling reset gives up the registry's share,
 * so callers should not hold on to a pointer across either. No lock guards the registry:
 * registration must be over before other threads read it.
 */
#include "core/platform/PlatformServices.h"

namespace {
struct Registry {
    std::shared_ptr<ICrashCatching> crashCatching;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IDeviceLocale> deviceLocale;
    std::shared_ptr<IFileSaving> fileSaving;
    std::shared_ptr<IFileSelection> fileSelection;
    std::shared_ptr<IPackageInfo> packageInfo;
    std::shared_ptr<IAppPaths> paths;
    std::shared_ptr<IScreenInfo> screenInfo;
    std::shared_ptr<ISharing> sharing;
    std::shared_ptr<IPreferencesStore> preferences;
    std::shared_ptr<IAppleSignIn> appleSignIn;
    std::shared_ptr<ISqliteAccess> sqlite;
    std::shared_ptr<IUrlLauncher> urlLauncher;
    std::shared_ptr<IWindowManager> windowManager;
};

// Built on first use, so it is ready even for a call made during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

// The getter's name is also the name of the Registry field, so the two must be spelled alike.
#define VL_PLATFORM_SERVICE(Type, getter, setter) \
    Type* Platform::getter() { return registry().getter.get(); } \
    void Platform::setter(std::shared_ptr<Type> s) { registry().getter = std::move(s); }

VL_PLATFORM_SERVICE(ICrashCatching, crashCatching, registerCrashCatching)
VL_PLATFORM_SERVICE(IDeviceInfo, deviceInfo, registerDeviceInfo)
VL_PLATFORM_SERVICE(IDeviceLocale, deviceLocale, registerDeviceLocale)
VL_PLATFORM_SERVICE(IFileSaving, fileSaving, registerFileSaving)
VL_PLATFORM_SERVICE(IFileSelection, fileSelection, registerFileSelection)
VL_PLATFORM_SERVICE(IPackageInfo, packageInfo, registerPackageInfo)
VL_PLATFORM_SERVICE(IAppPaths, paths, registerPaths)
VL_PLATFORM_SERVICE(IScreenInfo, screenInfo, registerScreenInfo)
VL_PLATFORM_SERVICE(ISharing, sharing, registerSharing)
VL_PLATFORM_SERVICE(IPreferencesStore, preferences, registerPreferences)
VL_PLATFORM_SERVICE(IAppleSignIn, appleSignIn, registerAppleSignIn)
VL_PLATFORM_SERVICE(ISqliteAccess, sqlite, registerSqlite)
VL_PLATFORM_SERVICE(IUrlLauncher, urlLauncher, registerUrlLauncher)
VL_PLATFORM_SERVICE(IWindowManager, windowManager, registerWindowManager)

#undef VL_PLATFORM_SERVICE

void Platform::reset() { registry() = Registry{}; }
