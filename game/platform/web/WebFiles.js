// The page's file system, where it falls short of what the game asks of a
// POSIX one (linked into the code with --js-library).
mergeInto(LibraryManager.library, {
  // No hard links in the browser's file system: a link is a new file with
  // the same bytes, made only where no file is, which is all the game asks
  // of one (its replays are written whole, then linked to a free name).
  __syscall_linkat__deps: ['$FS', '$SYSCALLS'],
  __syscall_linkat: function(olddirfd, oldpath, newdirfd, newpath, flags) {
    try {
      oldpath = SYSCALLS.calculateAt(olddirfd, SYSCALLS.getStr(oldpath));
      newpath = SYSCALLS.calculateAt(newdirfd, SYSCALLS.getStr(newpath));
      if (!FS.isFile(FS.lstat(oldpath).mode)) return -{{{ cDefine('EPERM') }}};
      if (FS.analyzePath(newpath).exists) return -{{{ cDefine('EEXIST') }}};
      const bytes = FS.readFile(oldpath);
      const stream = FS.open(newpath, {{{ cDefine('O_WRONLY') | cDefine('O_CREAT') | cDefine('O_EXCL') }}},
                             FS.lstat(oldpath).mode & 0o7777);
      try {
        FS.write(stream, bytes, 0, bytes.length, 0);
      } finally {
        FS.close(stream);
      }
      return 0;
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
