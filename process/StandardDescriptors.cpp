#include "process/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void StandardDescriptors::fillClosed() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // open() takes the lowest free descriptor, which is fd itself, or one below it that is
        // also closed and is filled in its turn.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) return;
        if (opened != fd) {
            ::dup2(opened, fd);
            if (opened > 2) ::close(opened);
        }
    }
}
