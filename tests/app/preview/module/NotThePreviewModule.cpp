// A Qt module that is not the preview's. As it is loaded it notes the thread that
// loads it, and it holds that thread while a file named "hold" lies beside it, so that
// a test can act while the module is still loading. A test copies it into a folder of
// its own, so that each copy loads, and runs this, anew.
#include <QObject>
#include <QtPlugin>

#include <chrono>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// The kernel's id of the thread that loaded this copy; read by the test with dlsym.
extern "C" {
Q_DECL_EXPORT long tovalenModuleLoadingThread = 0;
}

namespace {

std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&tovalenModuleLoadingThread), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    return path.substr(0, path.rfind('/'));
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

struct NotesItsLoading
{
    NotesItsLoading()
    {
        tovalenModuleLoadingThread = long(syscall(SYS_gettid));
        const std::string folder = ownFolder();
        std::ofstream(folder + "/loading").put('\n');
        while (exists(folder + "/hold"))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

const NotesItsLoading notesItsLoading;

} // namespace

class NotThePreviewModule : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.tovalen.test.NotThePreviewModule")
};

#include "NotThePreviewModule.moc"
