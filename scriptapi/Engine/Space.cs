namespace Engine {
  // The axes a move or rotation is expressed in: the world's, or the object's own.
  public enum Space { World = 0, Self = 1 }
}
