# Read by ctest once the test programs have listed their tests: the slowest tests
# get a high COST so that a parallel run starts them first and does not end on one
# long test. ctest learns the costs by itself only from earlier runs in the same
# build folder, and a fresh CI checkout has none. A pattern that no longer matches
# only costs a little time.
set(tovalen_slow_test_patterns
  "^RenderedSiteValidity\\."             # the Nu checker starts a Java VM
  "^FakeSFTPTest\\.TheLimitEnds"         # waits out the run's time limit
  "^FakeCurlTest\\.Cancelling"           # waits for killed process groups
  "^Application\\."                      # starts the real application
  "^DocumentWindowTest\\."               # web engine views
  "WindowComesToRest"                    # every window size, zoom and device
  "^ApplicationEnd\\."                   # the real application, ended by signals
  "^BrowserPreviewChromium\\."           # a headless browser
  "^SiteExportTest\\.AStopOrFailure"
  "^ImageOptimization\\."
  "^CanvasDifferentialTest\\.RandomKeys"  # thousands of keys in document windows
  "FTPTransferTest\\.|^FTPPeerTest\\.|^SFTPPeerTest\\." # real FTP servers and sshd
  "^Publish(Run|Backups)IntegrationTest\\.|^RemoteFolderCommandsTest\\.")

# tovalen_test_programs comes from TestPrograms.cmake, written when CMake configures.
foreach(tovalen_tests_of_program IN LISTS tovalen_test_programs)
  foreach(tovalen_test IN LISTS ${tovalen_tests_of_program}_TESTS)
    foreach(tovalen_pattern IN LISTS tovalen_slow_test_patterns)
      if(tovalen_test MATCHES "${tovalen_pattern}")
        set_tests_properties("${tovalen_test}" PROPERTIES COST 1000)
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
