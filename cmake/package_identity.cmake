# Who the packages come from: the Debian package's maintainer and the Windows installer's
# publisher, and the copyright text both carry (debian/copyright.in).
set(KOVA_PACKAGE_MAINTAINER "Kova for Remedy developers <kova-dev@kova4remedy.example>"
    CACHE STRING "The Debian package's maintainer: a name and a mail address in angle brackets")
set(kova_package_vendor "Kova for Remedy developers")
